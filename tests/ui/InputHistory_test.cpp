/*
 * Checks how CInputHistory stores input states and finds a command, a list of codes, among them.
 * Record appends states and drops the oldest beyond m_MaxLength. MatchCommand then looks for the
 * codes in order within a window of recent states, using the rule for one state that MatchesCode
 * applies. The window depends on the maximum length and not on how many states are held, which the
 * last test works through.
 */
#include "ui/InputHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Codes = std::vector<int32_t>;
constexpr int32_t kN = CInputHistory::kNeutral, kU = CInputHistory::kUp, kD = CInputHistory::kDown,
                  kL = CInputHistory::kLeft, kR = CInputHistory::kRight, kB0 = CInputHistory::kButton0,
                  kB1 = CInputHistory::kButton1;

// Builds a state from axes and pressed buttons; the rest keeps its default.
CInputState S(int32_t x, int32_t y, std::initializer_list<int> buttons = {}) {
  CInputState s;
  s.m_X = x;
  s.m_Y = y;
  for (int b : buttons) s.m_Buttons[b] = 1;
  return s;
}

const CInputState kNeutralState = S(0, 0);
const CInputState kRightState = S(10000, 0);
const CInputState kButton0State = S(0, 0, {0});

// Only the sign of an axis counts, so 1 is as good as 10000, and positive y is up. Code 10 needs
// buttons 0 and 1 together. The codes 5, 11 and -1 match nothing, even with everything pressed.
TEST(InputHistory, CodesAgainstOneState) {
  struct Case {
    CInputState state;
    int32_t code;
    bool match;
  } cases[] = {
      {S(0, 0), kN, true},          {S(1, 0), kN, false},         {S(0, -1), kN, false},
      {S(0, 1), kU, true},          {S(0, 0), kU, false},         {S(0, -1), kD, true},
      {S(-1, 0), kL, true},         {S(1, 0), kR, true},          {S(0, 0), kR, false},
      {S(0, 0, {0}), kB0, true},    {S(0, 0, {1}), kB0, false},   {S(0, 0, {1}), kB1, true},
      {S(0, 0, {2}), 8, true},      {S(0, 0, {3}), 9, true},      {S(0, 0, {0, 1}), 10, true},
      {S(0, 0, {0}), 10, false},    {S(5, 5, {0, 1, 2, 3}), 5, false},  {S(0, 0), 11, false},
      {S(0, 0), -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CInputHistory::MatchesCode(c.state, c.code), c.match)
        << "code " << c.code << " x " << c.state.m_X << " y " << c.state.m_Y;
  }
}

TEST(InputHistory, RecordKeepsTheNewestUpToTheMaximum) {
  CInputHistory h;
  for (int i = 0; i < 100; ++i) h.Record(S(i, 0));
  EXPECT_EQ(h.Size(), 100u) << "no limit";
  h.Clear();
  // Of the 100 states the first 40 are dropped, so x runs from 40 to 99.
  h.m_MaxLength = 60;
  for (int i = 0; i < 100; ++i) h.Record(S(i, 0));
  ASSERT_EQ(h.Size(), 60u);
  EXPECT_EQ(h.m_States.front().m_X, 40);
  EXPECT_EQ(h.m_States.back().m_X, 99);
}

// Each code uses up one state, and the next code is looked for only in later ones. A state with
// right and button 0 together therefore serves just one of the two.
TEST(InputHistory, SequencesInOrderWithGapsOneStatePerCode) {
  struct Case {
    const char* what;
    std::vector<CInputState> states;
    Codes codes;
    bool match;
  } cases[] = {
      {"gaps allowed", {kRightState, kNeutralState, kRightState, kButton0State}, {kR, kR, kB0}, true},
      {"out of order", {kRightState, kButton0State, kRightState}, {kR, kR, kB0}, false},
      {"one state for two codes", {S(10000, 0, {0})}, {kR, kB0}, false},
      {"button again later", {S(10000, 0, {0}), kNeutralState, kButton0State}, {kR, kB0}, true},
      {"empty list", {}, {}, true},
      {"empty history", {}, {kN}, false},
      {"down, right, button", {S(0, -10000), S(10000, -10000), kRightState, S(0, 0, {0})}, {kD, kR, kB0}, true},
  };
  for (const Case& c : cases) {
    CInputHistory h;
    for (const CInputState& s : c.states) h.Record(s);
    EXPECT_EQ(h.MatchCommand(c.codes, 60), c.match) << c.what;
  }
}

TEST(InputHistory, WindowIsCountedFromTheMaximumLength) {
  CInputHistory h;
  h.m_MaxLength = 60;
  // Full: the command lies in states 30..32, the newest 20 are neutral.
  for (int i = 0; i < 60; ++i) {
    if (i == 30 || i == 31) h.Record(kRightState);
    else if (i == 32) h.Record(kButton0State);
    else h.Record(kNeutralState);
  }
  const Codes command = {kR, kR, kB0};
  EXPECT_FALSE(h.MatchCommand(command, 20)) << "only the newest 20 states are searched";
  // The search starts at 60 - 28 = 32, where the button is but both rights are already behind it.
  // With 30 it starts at 60 - 30 = 30 and finds all three.
  EXPECT_FALSE(h.MatchCommand(command, 28)) << "window starts at 32";
  EXPECT_TRUE(h.MatchCommand(command, 30)) << "window starts at 30";
  EXPECT_TRUE(h.MatchCommand(command, 1000)) << "a window larger than the history starts at 0";

  // Still filling: 10 states held, the window of 20 starts at index 40.
  CInputHistory filling;
  filling.m_MaxLength = 60;
  for (const CInputState& s : {kRightState, kRightState, kButton0State}) filling.Record(s);
  for (int i = 0; i < 7; ++i) filling.Record(kNeutralState);
  // The start, 60 - 20 = 40, lies beyond the 10 states held, so nothing is searched. A window of
  // 60 starts at 0.
  EXPECT_FALSE(filling.MatchCommand(command, 20));
  EXPECT_TRUE(filling.MatchCommand(command, 60));

  // Without a maximum the search always starts at the oldest state.
  CInputHistory unlimited;
  for (const CInputState& s : {kRightState, kRightState, kButton0State}) unlimited.Record(s);
  for (int i = 0; i < 100; ++i) unlimited.Record(kNeutralState);
  EXPECT_TRUE(unlimited.MatchCommand(command, 5));
}

}  // namespace
