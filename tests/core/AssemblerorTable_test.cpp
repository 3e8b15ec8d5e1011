#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"

namespace {

std::vector<std::string> g_calls;

template <int Id>
void Record(const CommandStatement& s) {
  g_calls.push_back(std::to_string(Id) + ":" + std::string(s.Path()));
}

// What a statement reaches: "-" when no key takes it, "" when a group takes
// it without a row.
std::string Reach(const CCommandTable& table, const char* text) {
  g_calls.clear();
  CommandStatement s(text, std::strlen(text), nullptr, nullptr, nullptr);
  if (!table.Dispatch(s)) return "-";
  return g_calls.empty() ? "" : g_calls.front();
}

TEST(CommandTable, LevelsDecideNotTheOrderOfRegistration) {
  CCommandTable table;
  // Registered last-level first, as independent files might.
  table.AddGroup(10, "Renderer").Add("SetScreenMode", Record<10>).Add("SetFogRange", Record<11>);
  table.AddPath(6, "Renderer.SetScreenMode", Record<6>);
  table.AddGroup(4, "Camera").Add("", Record<4>);
  table.AddPath(2, "Camera.Reset", Record<2>);

  EXPECT_EQ(Reach(table, "Renderer.SetScreenMode,1"), "6:Renderer.SetScreenMode");
  // Not the full path: the group, which has the row too.
  EXPECT_EQ(Reach(table, "Renderer . SetScreenMode,1"), "10:Renderer . SetScreenMode");
  EXPECT_EQ(Reach(table, "Renderer.SetFogRange,1,2"), "11:Renderer.SetFogRange");
  EXPECT_EQ(Reach(table, "Renderer.Unknown"), "");
  EXPECT_EQ(Reach(table, "Camera.Reset"), "2:Camera.Reset");
  EXPECT_EQ(Reach(table, "Camera.Other.Parts"), "4:Camera.Other.Parts");
  EXPECT_EQ(Reach(table, "camera.Reset"), "-");
  EXPECT_EQ(Reach(table, "Unknown"), "-");
}

TEST(CommandTable, RowsMatchComponentByComponentInTheOrderAdded) {
  CCommandTable table;
  table.AddGroup(4, "Debug").Add("Dump.EnvBuffer", Record<1>).Add("Dump", Record<2>).Add("Test", Record<3>);
  // Another file adds rows to the same group.
  table.AddGroup(4, "Debug").Add("Later", Record<4>);
  // A second key for a group, and a group keyed on the second component.
  CommandGroup& owner = table.AddGroup(9, "owner").Add("Die", Record<5>);
  table.AddGroupKey(9, "Owner", owner);
  table.AddGroup(5, "Grid", 1).Add("Show", Record<6>);
  table.AddPath(8, "Static.Grid.Show", Record<7>);      // after the group
  table.AddPath(2, "Static.Grid.SetColor", Record<8>);  // before it

  const struct {
    const char* statement;
    const char* reached;
  } cases[] = {
      {"Debug.Dump.EnvBuffer", "1:Debug.Dump.EnvBuffer"},
      {" Debug . Dump . EnvBuffer , 1", "1:Debug . Dump . EnvBuffer"},
      {"Debug.Dump.EnvBufferX", "2:Debug.Dump.EnvBufferX"},
      {"Debug.Dump", "2:Debug.Dump"},
      {"Debug.Test.Extra", "3:Debug.Test.Extra"},
      {"Debug.Later", "4:Debug.Later"},
      {"Debug.test", ""},
      {"Debug", ""},
      {"Owner.Die", "5:Owner.Die"},
      {"owner.Die", "5:owner.Die"},
      {"OWNER.Die", "-"},
      {"Static.Grid.Show", "6:Static.Grid.Show"},
      {"Static.Grid.SetColor", "8:Static.Grid.SetColor"},
      {"Other.Grid.SetColor", ""},
      {"Grid.Show", "-"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reach(table, c.statement), c.reached) << c.statement;
}

// A path matched once is remembered; a key or a row added later is found
// all the same, and a path taken by a later key goes there.
TEST(CommandTable, WhatIsAddedLaterIsFound) {
  CCommandTable table;
  CommandGroup& debug = table.AddGroup(4, "Debug").Add("A", Record<1>);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Reach(table, "Debug.A"), "1:Debug.A");
    EXPECT_EQ(Reach(table, "Debug.B,1"), "");
    EXPECT_EQ(Reach(table, "Jump,1"), "-");
  }
  debug.Add("B", Record<2>);
  table.AddGroup(4, "Jump").Add("", Record<3>);
  EXPECT_EQ(Reach(table, "Debug.B,1"), "2:Debug.B");
  EXPECT_EQ(Reach(table, "Jump,1"), "3:Jump");
  table.AddPath(2, "Debug.A", Record<4>);  // an earlier level
  EXPECT_EQ(Reach(table, "Debug.A"), "4:Debug.A");
  // Paths too long to remember, and many paths landing on the same places.
  const std::string longPath = "Debug.B." + std::string(80, 'x');
  for (int round = 0; round < 2; ++round) EXPECT_EQ(Reach(table, longPath.c_str()), "2:" + longPath);
  for (int i = 0; i < 3000; ++i) {
    const std::string path = "Debug.B.c" + std::to_string(i);
    ASSERT_EQ(Reach(table, path.c_str()), "2:" + path);
    ASSERT_EQ(Reach(table, ("Nothing" + std::to_string(i)).c_str()), "-");
  }
  EXPECT_EQ(Reach(table, "Debug.A"), "4:Debug.A");
}

// Dispatch goes straight to the command of a path it has matched before;
// from the first statement on, and again from memory, it must reach what a
// fresh match (Resolve) gives, whatever the spacing, quoting, case or
// double-byte characters of the statement.
TEST(CommandTable, RememberedPathsReachWhatAFreshMatchReaches) {
  CCommandTable table;
  table.AddGroup(7, "Audio").Add("BGM.SetVolume", Record<1>).Add("SE", Record<2>);
  table.AddGroup(4, "Camera").Add("SetPosition", Record<3>);
  table.AddGroup(4, "Camera[1]").Add("SetPosition", Record<4>);
  table.AddPath(6, "Renderer.SetScreenMode", Record<5>);
  table.AddGroup(10, "Renderer").Add("", Record<6>);
  table.AddGroup(3, "\x83\x5C").Add("A", Record<7>);
  const char* const cases[] = {
      "Audio.BGM.SetVolume,10000", "Audio.BGM.SetVolume", " Audio . BGM . SetVolume ,1", "\tAudio.BGM.SetVolume\t",
      "Audio.BGM.SetVolume,\"a,b\"", "\"Audio.BGM.SetVolume\",1", "Audio.SE,,", "Audio.SE.Extra,1",
      "audio.BGM.SetVolume,1", "Audio.bgm.SetVolume,1", "AUDIO.SE", "Audio.Unknown,1", "Unknown.Group,1",
      "Camera.SetPosition,0,1,2", "Camera[1].SetPosition,0", "Camera [1].SetPosition", "Camera.SetPosition\x81,1",
      "Renderer.SetScreenMode,-1", "Renderer . SetScreenMode,-1", "Renderer.SetScreenModeX", "renderer.SetScreenMode",
      "\x83\x5C.A,1", "\x83\x5C.A\x81,1", "\x83\x5C.A\x81\x43,1", "//Audio.SE", ",Audio.SE", "Audio.SE\v,1",
      "Audio.SE\x01,1", "Audio.BGM.SetVolume.And.Some.More.Parts,1",
  };
  for (int round = 0; round < 2; ++round) {
    for (const char* text : cases) {
      CommandStatement s(text, std::strlen(text), nullptr, nullptr, nullptr);
      CCommandTable::Key taker;
      const CommandHandler fresh = table.Resolve(s, &taker);
      g_calls.clear();
      const bool taken = table.Dispatch(s);
      EXPECT_EQ(taken, taker.level != 0) << text << " round " << round;
      EXPECT_EQ(g_calls.size(), fresh ? 1u : 0u) << text << " round " << round;
      if (fresh) {
        g_calls.clear();
        fresh(s);
        const std::string want = g_calls.empty() ? "" : g_calls.front();
        g_calls.clear();
        table.Dispatch(s);
        EXPECT_EQ(g_calls.empty() ? "" : g_calls.front(), want) << text << " round " << round;
      }
    }
  }
}

TEST(CommandTable, KeysOutsideTheTenLevelsAreIgnored) {
  CCommandTable table;
  table.AddPath(0, "Zero", Record<1>);
  table.AddPath(11, "Eleven", Record<1>);
  table.AddGroup(-1, "Minus").Add("", Record<1>);
  table.AddPath(3, "NoHandler", nullptr);
  for (const char* s : {"Zero", "Eleven", "Minus", "NoHandler"}) EXPECT_EQ(Reach(table, s), "-") << s;
}

TEST(CommandStatementParse, PiecesAreTrimmedAndDoubleByteCharactersKeptWhole) {
  // 0x83 0x5C is one character whose trail byte is a backslash; 0x81 0x43 is
  // the full-width comma, not a separator.
  const std::string text = " A . \x83\x5C\x81\x43 , 1 ,\t, two words ,x\x83";
  CommandStatement s(text.c_str(), text.size(), nullptr, nullptr, nullptr);
  EXPECT_EQ(s.Path(), "A . \x83\x5C\x81\x43");
  ASSERT_EQ(s.ComponentCount(), 2u);
  EXPECT_EQ(s.Component(0), "A");
  EXPECT_EQ(s.Component(1), "\x83\x5C\x81\x43");
  EXPECT_EQ(s.Component(2), "");
  ASSERT_EQ(s.ArgumentCount(), 4u);
  EXPECT_EQ(s.Int(1), 1);
  EXPECT_STREQ(s.Text(2), "");
  EXPECT_STREQ(s.Text(3), "two words");
  EXPECT_STREQ(s.Text(4), "x\x83");  // a lead byte at the very end
  EXPECT_STREQ(s.Text(5), "");
  EXPECT_STREQ(s.Line(), text.c_str());

  // Many pieces, and a statement longer than the inline buffer.
  std::string many = "P";
  for (int i = 0; i < 40; ++i) {
    many += ',';
    many += std::to_string(i);
    many.append(20, ' ');
  }
  CommandStatement m(many.c_str(), many.size(), nullptr, nullptr, nullptr);
  ASSERT_EQ(m.ArgumentCount(), 40u);
  EXPECT_EQ(m.Int(40), 39);
  EXPECT_STREQ(m.Text(17), "16");
}

TEST(CommandStatementParse, PlainReads) {
  const std::string text = "P,12abc,-3.5,true,TRUE,True,0,,  7 ";
  CommandStatement s(text.c_str(), text.size(), nullptr, nullptr, nullptr);
  EXPECT_EQ(s.Int(1), 12);
  EXPECT_FLOAT_EQ(s.Float(2), -3.5f);
  EXPECT_EQ(s.Int(2), -3);
  EXPECT_TRUE(s.Bool(3));
  EXPECT_TRUE(s.Bool(4));
  EXPECT_FALSE(s.Bool(5));
  EXPECT_FALSE(s.Bool(6));
  EXPECT_FALSE(s.Bool(7));
  EXPECT_TRUE(s.Bool(8));
  EXPECT_EQ(s.Int(8), 7);
  // The reported truth value knows only integers.
  EXPECT_FALSE(s.ReportedBool(3, true));
  EXPECT_EQ(s.Int(99), 0);
  EXPECT_FLOAT_EQ(s.Float(99), 0.0f);
  // Numbers with an exponent or in hexadecimal, read before any text is.
  const std::string more = "P,2e2,0x10,1.5s";
  CommandStatement m(more.c_str(), more.size(), nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(m.Float(1), 200.0f);
  EXPECT_FLOAT_EQ(m.Float(2), 16.0f);
  EXPECT_FLOAT_EQ(m.Float(3), 1.5f);
  EXPECT_EQ(m.Int(2), 0);
  EXPECT_FALSE(s.Bool(99));
}

// The splitter reads eight bytes at a time; a plain byte-by-byte reading of
// the same rules must give the same pieces for lines of every length, with
// separators, spaces and double-byte characters at every place in a word.
struct PlainSplit {
  std::string path;
  std::vector<std::string> components;
  std::vector<std::string> arguments;
};

std::string Trimmed(const std::string& t) {
  const char* kSpace = " \t\r\n";
  const size_t b = t.find_first_not_of(kSpace);
  if (b == std::string::npos) return std::string();
  return t.substr(b, t.find_last_not_of(kSpace) - b + 1);
}

PlainSplit SplitPlainly(const std::string& line) {
  auto lead = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ',') {
      pieces.emplace_back();
      continue;
    }
    pieces.back() += line[i];
    if (lead(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) pieces.back() += line[++i];
  }
  PlainSplit split;
  split.path = Trimmed(pieces[0]);
  std::string component;
  for (size_t i = 0; i < pieces[0].size(); ++i) {
    const char c = pieces[0][i];
    if (c == '.') {
      split.components.push_back(Trimmed(component));
      component.clear();
      continue;
    }
    component += c;
    if (lead(static_cast<unsigned char>(c)) && i + 1 < pieces[0].size()) component += pieces[0][++i];
  }
  split.components.push_back(Trimmed(component));
  for (size_t i = 1; i < pieces.size(); ++i) split.arguments.push_back(Trimmed(pieces[i]));
  return split;
}

TEST(CommandStatementParse, WordAtATimeSplitMatchesAPlainReading) {
  const char kAlphabet[] = {'a', 'b', ' ', '\t', ',', '.', '\x81', '\x83', '\xE0', '\xA5', '\x80', '\x5C', '1',
                            // Below the space but not trimmed, and trimmed.
                            '\v', '\x01', '\r', '\n'};
  std::mt19937 random(37);
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    const size_t length = random() % 41;
    for (size_t i = 0; i < length; ++i) {
      // Mostly letters, so that long plain runs fill whole words.
      line += random() % 3 == 0 ? kAlphabet[random() % sizeof kAlphabet] : static_cast<char>('a' + random() % 26);
    }
    const PlainSplit want = SplitPlainly(line);
    CommandStatement s(line.c_str(), line.size(), nullptr, nullptr, nullptr);
    ASSERT_EQ(s.Path(), want.path) << line;
    ASSERT_EQ(s.ComponentCount(), want.components.size()) << line;
    for (size_t i = 0; i < want.components.size(); ++i) ASSERT_EQ(s.Component(i), want.components[i]) << line;
    ASSERT_EQ(s.ArgumentCount(), want.arguments.size()) << line;
    for (size_t i = 0; i < want.arguments.size(); ++i) {
      ASSERT_EQ(s.TextView(i + 1), want.arguments[i]) << line;
      ASSERT_STREQ(s.Text(i + 1), want.arguments[i].c_str()) << line;
    }
  }
}

}  // namespace
