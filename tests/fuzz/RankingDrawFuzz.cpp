// The 100 m run's ranking list as a server reply reaches it: any bytes are
// decoded as a reply, its ranking groups fill the replay browser's rows the
// way the login reply (groups from the sixth element on) and the upload
// reply (from the second on) do, and the browser draws them, in load and
// in save mode, with every row under the cursor in turn. The runner and
// note texts go through the renderer's text drawing on the recording
// device (no GL), with a texture font of fixed advances. Nothing a row
// holds may crash the drawing or run it long.
#include <cstddef>
#include <cstdint>

#include "games/UIRunReplay.h"
#include "online/PacketData.h"
#include "tests/fuzz/FuzzRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_test::RecordRenderer* r = kelvo_fuzz::Renderer();
  CPacketData reply;
  reply.Decode(data, static_cast<uint32_t>(size));
  int pass = 0;
  for (size_t first : {size_t(5), size_t(1)}) {
    CUIRunReplay browser;
    const int32_t filled = browser.ApplyGroups(reply, first);
    if (filled < 0 || static_cast<size_t>(filled) * 4 > reply.Count()) __builtin_trap();
    browser.m_Mode = pass++ == 0 ? CUIRunReplay::kLoad : CUIRunReplay::kSave;
    browser.Revive();
    for (int32_t cursor = 0; cursor < CUIRunReplay::kSlotCount; ++cursor) {
      browser.m_Cursor = cursor;
      browser.Draw2D();
      r->device().ClearCalls();
    }
  }
  return 0;
}
