#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/InputRecordFileHeader.h"

class CPacketData;

// The five ranking slots of the run game's server, as the login and upload
// replies give them.
constexpr int32_t kRunRankingSlots = 5;

// The time a ranking uses for "no run": a time counts only below it.
constexpr int64_t kRunNoRankedTime = 65535;

// Whether a time in frames is a real run time (0 < t < 65535); anything
// else a server sends is no time at all.
constexpr bool IsRankedTime(int64_t frames) { return frames > 0 && frames < kRunNoRankedTime; }

// The groups of four elements (slot, time, note, runner) of a reply from
// `first` on: each complete group whose elements have the right types and
// whose slot is 0..4 fills that slot's row; any other group is skipped, and
// an incomplete group at the end is left alone. Returns the rows filled.
int32_t ApplyRankingGroups(const CPacketData& reply, size_t first, CInputRecordFileHeader (&rows)[kRunRankingSlots]);

// The smallest row time t, 0 < t < 65535, among the rows of that runner
// (byte for byte); 65535 when there is none.
uint32_t RankingPersonalBest(const CInputRecordFileHeader (&rows)[kRunRankingSlots], const std::string& runner);
