#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/NumberText.h"

namespace {

// Whatever the quick readers make of a text must be what atoi and atof make
// of it, bit for bit; the texts the quick real reader declines go to atof.
TEST(NumberText, ReadsAsTheLibraryDoes) {
  const char* const texts[] = {
      "", "0", "7", "-3", "+12", "12abc", "  42", "\v\f9", "- 1", "--1", "+-1", "abc", "-", "+", "1s", "1.5s",
      "90", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967297", "99999999999",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "123456789012345678901234567890", "-123456789012345678901234567890", "0.1", "-0.0", "-0", ".5", "5.",
      "0.05", "00012.500", "3.14159265358979", "3.141592653589793", "0.30000000000000004", "1e3", "1E-2",
      "2.5e", "0x1A", "0X10", "inf", "-Infinity", "nan", ".", "1.2.3", "1,5", "0.000000000000000000000001",
      "0.0000000000000000000001", "123456789012345", "1234567890123456", "9007199254740993", "1e400",
      "340282356779733661637539395458142568448", "0.1f", "  -7.25  ", "7 8",
      // Around the short plain numbers read first.
      "999999999", "-999999999", "1000000000", "-1000000000", "000000001", "0000000001", "999999999999999",
      "-999999999999999", "1000000000000000", "000000000000000", "-000000000000000", "1-", "12-3", "9/", ":1",
  };
  for (const char* t : texts) {
    const char* end = t + std::strlen(t);
    EXPECT_EQ(NumberText::Int(t, end), std::atoi(t)) << '"' << t << '"';
    double quick = 0.0;
    if (NumberText::QuickReal(t, end, quick)) {
      const double library = std::atof(t);
      EXPECT_EQ(std::memcmp(&quick, &library, sizeof quick), 0) << '"' << t << "\" " << quick << " " << library;
    }
  }
  // The common texts are read the quick way.
  for (const char* t : {"", "0", "-3.5", "10000", "0.25", "1.5s", "abc1"}) {
    double value;
    EXPECT_EQ(NumberText::QuickReal(t, t + std::strlen(t), value), std::strcmp(t, "abc1") != 0) << t;
  }
}

// The bytes after the end are not read, as if the text stopped there.
TEST(NumberText, StopsAtTheEndGiven) {
  const char* text = "12345,678";
  EXPECT_EQ(NumberText::Int(text, text + 3), 123);
  double value = 0;
  ASSERT_TRUE(NumberText::QuickReal(text, text + 2, value));
  EXPECT_EQ(value, 12.0);
}

}  // namespace
