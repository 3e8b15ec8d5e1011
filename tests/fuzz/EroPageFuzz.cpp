// The message game's typing of a page: any bytes are read as a scenario
// (split into lines as the resource reader does), run line by line by the
// message game, and each page an "Output" gives is typed out one character
// a frame into the frame's 32 lines, wrapping by the width the renderer
// measures, then drawn. The renderer sits on the recording device (no GL)
// with a texture font of fixed advances, so that wrapping happens. Typing
// ends within as many frames as the page has bytes, the line index stays
// on the page, and the lines never hold more bytes than the page had.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "games/EroGameController.h"
#include "resources/TextLines.h"
#include "tests/fuzz/FuzzRenderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_test::RecordRenderer* r = kelvo_fuzz::Renderer();
  std::vector<std::string> lines;
  SplitTextLines(reinterpret_cast<const char*>(data), size, lines);
  CEroGameController game;
  game.m_CameraControl = 0;
  CEroGameMessageFrame& frame = game.m_MessageFrame;
  for (const std::string& line : lines) {
    if (!game.ExecuteLine(line)) continue;
    const size_t page = frame.m_Text.size();
    for (size_t f = 0; f <= page && !frame.IsTyped(); ++f) frame.Update();
    if (!frame.IsTyped()) __builtin_trap();
    if (frame.m_LineIndex < 0 || frame.m_LineIndex >= CEroGameMessageFrame::kLineCount) __builtin_trap();
    size_t held = 0;
    for (const std::string& l : frame.m_Lines) held += l.size();
    if (held > size) __builtin_trap();
    frame.Render2D();
    r->device().ClearCalls();
  }
  return 0;
}
