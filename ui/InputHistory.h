#pragma once
#include <cstdint>
#include <deque>
#include <span>

#include "ui/InputState.h"

// The last frames' input states of one player, oldest first, for command
// inputs: a sequence of directions and buttons entered in order within a
// number of frames.
class CInputHistory {
 public:
  // Command codes tested against one state.
  enum Code : int32_t {
    kNeutral = 0,  // |x| and |y| both below 1
    kUp = 1,
    kDown = 2,
    kLeft = 3,
    kRight = 4,
    kButton0 = 6,
    kButton1 = 7,
    kButton2 = 8,
    kButton3 = 9,
    kButtons01 = 10,  // buttons 0 and 1 together
  };

  CInputHistory() = default;

  // Appends a copy; with a maximum above 0 the oldest states beyond it go.
  void Record(const CInputState& state);
  // Whether the codes occur in order (not necessarily adjacent, one state
  // per code) among the states from index max(maximum - frames, 0) on. The
  // window is counted from the maximum length, so a history still filling
  // up searches fewer states. An empty code list matches.
  bool MatchCommand(std::span<const int32_t> codes, int32_t frames) const;
  static bool MatchesCode(const CInputState& state, int32_t code);

  size_t Size() const { return m_States.size(); }
  void Clear() { m_States.clear(); }

  std::deque<CInputState> m_States;
  int32_t m_MaxLength = 0;  // 0: no limit
};
