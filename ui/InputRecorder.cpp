/*
 * Drives one recording at a time through a single compressor: Begin sends the header, WriteFrame
 * appends fixed-size records and End completes the stream. Whether the stream is open decides if a
 * frame is written or dropped.
 */
#include "ui/InputRecorder.h"

#include <cstring>

bool CInputRecorder::Begin(const char* path, const std::string& name1, const std::string& name2, int32_t value1,
                           int32_t value2) {
  End();
  if (m_Stream.OpenFile(path, Z_DEFAULT_COMPRESSION) != 0) return false;
  m_Header.Write(&m_Stream, name1, name2, value1, value2);
  return true;
}

void CInputRecorder::EncodeFrame(const CInputState& state, uint8_t (&out)[kFrameRecordSize]) {
  const int32_t fields[4] = {state.m_X, state.m_Y, state.m_MouseDX, state.m_MouseDY};
  for (int f = 0; f < 4; ++f) {
    const uint32_t u = static_cast<uint32_t>(fields[f]);
    for (int i = 0; i < 4; ++i) out[f * 4 + i] = static_cast<uint8_t>(u >> (8 * i));
  }
  std::memcpy(out + 16, state.m_Buttons, CInputState::kButtonCount);
}

void CInputRecorder::WriteFrame(const CInputState& state) {
  if (!m_Stream.IsOpen()) return;
  uint8_t record[kFrameRecordSize];
  EncodeFrame(state, record);
  m_Stream.Write(record, sizeof record);
}

void CInputRecorder::End() {
  if (!m_Stream.IsOpen()) return;
  // Finish has to come before Close: CInputPlayer refuses a replay whose zlib stream does not
  // reach its end.
  m_Stream.Finish();
  m_Stream.Close();
}
