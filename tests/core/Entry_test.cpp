/*
 * Checks which command lines switch debug mode on, with a table of cases and a null pointer.
 */
#include "core/Entry.h"

#include <gtest/gtest.h>

TEST(Entry, DebugCommandLine) {
  // A line counts if it starts with '-' and contains "debug" in lower case, so "-nodebugger"
  // passes and " -debug" does not.
  struct Case {
    const char* line;
    bool debug;
  } cases[] = {
      {"-debug", true},       {"-x y debug", true}, {"-nodebugger", true}, {"debug", false},
      {" -debug", false},     {"", false},          {"-", false},          {"-Debug", false},
      {"--verbose", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDebugCommandLine(c.line), c.debug) << c.line;
  EXPECT_FALSE(IsDebugCommandLine(nullptr));
}
