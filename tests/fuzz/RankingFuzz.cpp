// Server replies to the run game, read without trust: any bytes decode, and
// the ranking rows of a login reply (groups from the sixth element on) and
// of an upload reply (from the second on) fill only the five slots, each
// with the texts the reply held; the personal best is one of the row times
// or 65535. The login and session fields are read as their readers do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "games/RunRankingRows.h"
#include "online/PacketData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPacketData reply;
  reply.Decode(data, static_cast<uint32_t>(size));
  for (size_t first : {size_t(5), size_t(1)}) {
    CInputRecordFileHeader rows[kRunRankingSlots];
    const int32_t filled = ApplyRankingGroups(reply, first, rows);
    if (filled < 0 || static_cast<size_t>(filled) * 4 > reply.Count()) __builtin_trap();
    for (const CInputRecordFileHeader& row : rows) {
      if (row.m_Note.size() + row.m_Runner.size() > size) __builtin_trap();
      const uint32_t best = RankingPersonalBest(rows, row.m_Runner);
      if (best == 65535) continue;
      bool found = false;
      for (const CInputRecordFileHeader& other : rows) {
        found = found || (other.m_Runner == row.m_Runner && other.m_TableA[0] == static_cast<int32_t>(best));
      }
      if (!found || best == 0) __builtin_trap();
    }
  }
  int32_t number = 0;
  std::string text;
  if (reply.IsString(0, "OK")) {
    reply.GetInt(1, number);
    reply.GetString(2, text);
  }
  reply.GetInt(4, number);
  const CPacketElement* blob = reply.At(1);
  if (blob && blob->m_Type == CPacketElement::kBlob && blob->m_Blob.size() > size) __builtin_trap();
  return 0;
}
