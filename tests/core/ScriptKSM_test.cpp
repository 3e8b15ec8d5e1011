/*
 * Feeds KSM documents through two routes. Some tests load a script from a game folder and read the
 * statements the recording interpreter collected, others call the asset directly and read the text
 * it appends for an event name. On both routes section names are first turned into event names,
 * and frame sections also enter the frame event table, so a frame change runs text when the pair
 * is registered and its text is stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/KSMAsset.h"
#include "platform/os/Cp932.h"
#include "tests/core/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using script_test::ScriptTest;
using Lines = std::vector<std::string>;

// Frame sections end up as "OnProcessFrame_<frame>_<phase>", with phase 0 when none is given:
// "Frame30" becomes (30, 0), "OnProcessFrame_5_2" becomes (5, 2).
const char* kSections = R"(<?xml version="1.0" encoding="UTF-8"?>
<KelvoScript>
  <Value>
    <OnInitialize> rec.init ; rec.init2 </OnInitialize>
    <Frame30>rec.frame30</Frame30>
    <OnProcessFrame_5_2>rec.five two</OnProcessFrame_5_2>
    <OnProcessFrame_9>rec.nine</OnProcessFrame_9>
    <Frame7>
    </Frame7>
    <Frame>rec.bare</Frame>
    <Custom>rec.custom</Custom>
    <Text>rec.日本語</Text>
  </Value>
</KelvoScript>
)";

TEST_F(ScriptTest, KsmSectionsAreMappedToEventsAndFrameEvents) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "cut", ".ksm", kSections));
  ASSERT_TRUE(script.IsLoaded());
  script.CallFunction("OnLoad", nullptr, nullptr);
  script.CallFunction("OnInitialize", nullptr, nullptr);  // stored under OnLoad only
  script.CallFunction("Custom", nullptr, nullptr);
  script.SetFrame(30);  // phase 0
  script.SetFrame(9);
  script.SetFrame(7);  // registered, but no text
  script.SetFrame(0);  // "Frame" alone: registered, stored as "OnProcessFrame__0"
  script.SetPhase(2);
  script.SetFrame(30);
  script.SetFrame(5);
  // Frame 30 runs once although it is set twice: the second time the phase is 2, and the section
  // belongs to phase 0. "bare" is absent because its stored name lacks the frame number that frame
  // 0 asks for.
  EXPECT_EQ(interpreter.Statements(), (Lines{"init", "init2", "custom", "frame30", "nine", "five two"}));

  auto* asset = static_cast<CKSMAsset*>(script.GetAsset());
  EXPECT_EQ(asset->Events().m_FrameMax, 60);
  EXPECT_NE(asset->Events().GetEventCode("OnProcessFrame__0"), nullptr);
  for (auto [frame, phase] : {std::pair{30, 0}, {5, 2}, {9, 0}, {7, 0}, {0, 0}})
    EXPECT_TRUE(script.FrameEvents().Contains(frame, phase)) << frame << "," << phase;
  EXPECT_FALSE(script.FrameEvents().Contains(5, 0));
}

TEST_F(ScriptTest, KsmTextsArriveInCp932) {
  CScript script;
  ASSERT_TRUE(LoadScript(script, "cut", ".ksm", kSections));
  script.CallFunction("Text", nullptr, nullptr);
  ASSERT_EQ(interpreter.executed.size(), 1u);
  EXPECT_EQ(interpreter.executed[0].statement, platform::os::Utf8ToCp932("日本語"));
}

TEST(KSMAssetTest, DocumentsWithoutSectionsGiveNoEvents) {
  struct Case {
    const char* text;
    int frameMax;
    bool said;  // "not a script document" logged
  };
  const Case cases[] = {
      {"<KelvoScript><FrameMax>120</FrameMax><Value><A>x</A></Value></KelvoScript>", 120, false},
      {"<Other><Value><A>x</A></Value></Other>", 60, true},
      {"<KelvoScript><Value><A>", 60, false},  // cut short before any text
      {"", 60, true},
      {"\x89PNG\r\n\x1a\n\x01\xff garbage", 60, true},
  };
  // Load returns 0 for every row, even for garbage, so the report is the sign of a wrong document.
  // The cut-off row has the right root element and therefore goes unreported, though it yields no
  // events either.
  for (const Case& c : cases) {
    kelvo_test::LogCapture log;
    CKSMAsset asset("script\\broken.ksm");
    CFrameEventTable events;
    EXPECT_EQ(asset.Load(c.text, std::strlen(c.text), &events), 0) << c.text;
    EXPECT_EQ(log.HasReport("CKSMAsset::Load - Not a KelvoScript Document, No Events", "script\\broken.ksm"), c.said)
        << c.text;
    EXPECT_EQ(asset.Events().m_FrameMax, c.frameMax) << c.text;
    std::string out;
    asset.Lua(out, "A", nullptr);
    // The first row alone holds a usable section "A", and its frame maximum of 120 serves here to
    // recognise it.
    EXPECT_EQ(out.empty(), c.frameMax != 120) << c.text;
  }
}

// Both sections map to "OnProcessFrame_3_0", so the second text replaces the first. Loading
// without a frame event table still stores the texts, and Close drops them.
TEST(KSMAssetTest, LaterSectionsMappingToTheSameNameWin) {
  const std::string text =
      "<KelvoScript><Value><Frame3>first</Frame3><OnProcessFrame_3>second</OnProcessFrame_3></Value></KelvoScript>";
  CKSMAsset asset;
  asset.Load(text.data(), text.size(), nullptr);
  std::string out;
  asset.Lua(out, "OnProcessFrame_3_0", nullptr);
  EXPECT_EQ(out, "second");
  asset.Close();
  out.clear();
  asset.Lua(out, "OnProcessFrame_3_0", nullptr);
  EXPECT_TRUE(out.empty());
}

}  // namespace
