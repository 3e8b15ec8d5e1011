/*
 * Keeps a queue of states trimmed from the front, and searches it in one forward pass. Each code
 * takes the earliest state that fits after the previous match, so the search never has to step
 * back.
 */
#include "ui/InputHistory.h"

void CInputHistory::Record(const CInputState& state) {
  m_States.push_back(state);
  if (m_MaxLength > 0) {
    while (m_States.size() > static_cast<size_t>(m_MaxLength)) m_States.pop_front();
  }
}

bool CInputHistory::MatchesCode(const CInputState& s, int32_t code) {
  switch (code) {
    case kNeutral: return s.m_X > -1 && s.m_X < 1 && s.m_Y > -1 && s.m_Y < 1;
    case kUp: return s.m_Y >= 1;
    case kDown: return s.m_Y <= -1;
    case kLeft: return s.m_X <= -1;
    case kRight: return s.m_X >= 1;
    case kButton0: return s.m_Buttons[0] != 0;
    case kButton1: return s.m_Buttons[1] != 0;
    case kButton2: return s.m_Buttons[2] != 0;
    case kButton3: return s.m_Buttons[3] != 0;
    case kButtons01: return s.m_Buttons[0] != 0 && s.m_Buttons[1] != 0;
    default: return false;
  }
}

bool CInputHistory::MatchCommand(std::span<const int32_t> codes, int32_t frames) const {
  if (codes.empty()) return true;
  // With a maximum of 60 and 20 frames the search starts at index 40. Without a limit (maximum 0)
  // the start is negative and becomes 0.
  int64_t start = static_cast<int64_t>(m_MaxLength) - frames;
  size_t i = start > 0 ? static_cast<size_t>(start) : 0;
  for (int32_t code : codes) {
    while (i < m_States.size() && !MatchesCode(m_States[i], code)) ++i;
    if (i >= m_States.size()) return false;
    ++i;
  }
  return true;
}
