/*
 * Copies ranking groups from a server reply into fixed rows, and searches such rows for one
 * runner's fastest time.
 */
#include "games/RunRankingRows.h"

#include "online/PacketData.h"

int32_t ApplyRankingGroups(const CPacketData& reply, size_t first, CInputRecordFileHeader (&rows)[kRunRankingSlots]) {
  int32_t filled = 0;
  for (size_t at = first; at + 4 <= reply.Count(); at += 4) {
    int32_t slot = 0, time = 0;
    std::string note, runner;
    if (!reply.GetInt(at, slot) || !reply.GetInt(at + 1, time) || !reply.GetString(at + 2, note) ||
        !reply.GetString(at + 3, runner)) {
      continue;
    }
    if (slot < 0 || slot >= kRunRankingSlots) continue;
    CInputRecordFileHeader& row = rows[slot];
    // The time is stored unchecked; RankingPersonalBest passes over unusable ones. A repeated slot
    // overwrites its row and counts again.
    row.m_TableA[0] = time;
    row.m_Note = note;
    row.m_Runner = runner;
    ++filled;
  }
  return filled;
}

uint32_t RankingPersonalBest(const CInputRecordFileHeader (&rows)[kRunRankingSlots], const std::string& runner) {
  uint32_t best = static_cast<uint32_t>(kRunNoRankedTime);
  for (const CInputRecordFileHeader& row : rows) {
    const int32_t t = row.m_TableA[0];
    // The range test comes before the cast, so a negative time cannot turn into a huge unsigned
    // one.
    if (row.m_Runner == runner && IsRankedTime(t) && static_cast<uint32_t>(t) < best) best = static_cast<uint32_t>(t);
  }
  return best;
}
