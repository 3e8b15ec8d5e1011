// Feeds arbitrary bytes to the replay player as a replay file: the zlib
// stream, the inflated size cap, the header and the frame records. Inputs
// whose first byte is odd are the file itself; the others are the inflated
// replay, compressed here first, so that the header and frame readers see
// every kind of body. The player works in a folder of its own.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "ui/InputPlayer.h"

namespace {

bool Prepare() {
  // Removed with whatever the player wrote in it when the run ends.
  static const kelvo_test::TempFolder folder;
  if (!folder.Made()) return false;
  platform::os::SetProgramFolderOverride(folder.Path());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Prepare();
  if (!ready || size == 0) return 0;
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    file.assign(data + 1, data + size);
  } else {
    uLongf packed = compressBound(size - 1);
    file.resize(packed);
    if (compress2(file.data(), &packed, data + 1, size - 1, 1 + data[0] % 9) != Z_OK) return 0;
    file.resize(packed);
  }
  static const std::string path = platform::os::ProgramFolder() + "fuzz.ksr";
  const std::string host = platform::os::HostPath(path);
  FILE* f = std::fopen(host.c_str(), "wb");
  if (!f) return 0;
  if (!file.empty()) std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);

  CInputPlayer player;
  if (!player.Open(path.c_str())) {
    if (player.IsOpen()) __builtin_trap();
    return 0;
  }
  CInputState state;
  for (int i = 0; i < 4096; ++i) player.ReadFrame(state);
  player.Close();
  return 0;
}
