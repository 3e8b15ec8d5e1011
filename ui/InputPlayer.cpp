/*
 * Turns a compressed replay into a plain scratch file and then reads that file from front to back.
 * Open inflates the data, reopens the result and lets the header read its part; ReadFrame
 * continues from wherever the header left the file position. The open file handle is the player's
 * only sign that it is open.
 */
#include "ui/InputPlayer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "ui/InputRecorder.h"
#include "foundation/NGZLib.h"

namespace {

// Inflates the replay at `path` into `scratch`; false (with the reason)
// when the replay cannot be read or its zlib stream is not whole.
bool InflateReplay(const char* path, const std::string& scratch, const char*& reason) {
  CNGZLibDecompressor inflater;
  inflater.SetOutputLimit(CInputPlayer::kMaxInflatedSize);
  if (inflater.OpenFile(scratch.c_str()) != 0) {
    reason = "CInputPlayer::Open - Cannot Create Scratch File";
    return false;
  }
  size_t size = 0;
  void* data = CStdUtils::LoadFile(path, &size, false);
  if (!data) {
    inflater.Close();
    reason = "CInputPlayer::Open - Cannot Read Replay File";
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  constexpr size_t kPiece = 1u << 20;
  // The data goes in by pieces of 1 MiB, so an error or the stream's end stops the work early.
  // 2,500,000 bytes go as 1,048,576 twice and then 402,848.
  for (size_t at = 0; at < size && !inflater.HasError() && !inflater.IsStreamEnded(); at += kPiece) {
    inflater.Write(bytes + at, size - at < kPiece ? size - at : kPiece);
  }
  std::free(data);
  inflater.Finish();
  // Both tests are needed: a stream cut short may stop without an error, and the end test catches
  // it.
  const bool whole = inflater.IsStreamEnded() && !inflater.HasError();
  inflater.Close();
  if (!whole) reason = "CInputPlayer::Open - Broken Replay File";
  return whole;
}

}  // namespace

bool CInputPlayer::Open(const char* path) {
  Close();
  std::error_code ec;
  std::filesystem::create_directories(platform::os::HostPath("temp"), ec);
  m_ScratchPath = platform::os::ProgramFolder() + "temp\\_temp.dat";

  const char* reason = nullptr;
  // A null path fails before InflateReplay can set a reason, hence the fallback text below.
  if (!path || !InflateReplay(path, m_ScratchPath, reason)) {
    GetStdUtils().Caution(reason ? reason : "CInputPlayer::Open - Cannot Read Replay File", path);
    return false;
  }
  m_File = std::fopen(platform::os::HostPath(m_ScratchPath).c_str(), "rb");
  if (!m_File) {
    GetStdUtils().Caution("CInputPlayer::Open - Cannot Open Scratch File", m_ScratchPath.c_str());
    return false;
  }
  if (!m_Header.Read(m_File)) {
    GetStdUtils().Caution("CInputPlayer::Open - Invalid Replay Header", path);
    Close();
    return false;
  }
  return true;
}

void CInputPlayer::ReadFrame(CInputState& state) {
  if (!m_File) return;
  uint8_t r[CInputRecorder::kFrameRecordSize];
  // A record cut short at the end of the data is no frame.
  if (std::fread(r, 1, sizeof r, m_File) != sizeof r) return;
  // The order must match CInputRecorder::EncodeFrame: x at byte 0, y at 4, mouse dx at 8, mouse dy
  // at 12. The bytes FE FF FF FF give -2.
  int32_t* fields[4] = {&state.m_X, &state.m_Y, &state.m_MouseDX, &state.m_MouseDY};
  for (int f = 0; f < 4; ++f) {
    const uint8_t* b = r + f * 4;
    *fields[f] = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                      (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
  }
  std::memcpy(state.m_Buttons, r + 16, CInputState::kButtonCount);
}

void CInputPlayer::Close() {
  if (!m_File) return;
  std::fclose(m_File);
  m_File = nullptr;
}
