#pragma once
// A fixture for the panels: the input controller of the test fed by hand
// (installed as the engine's), and the log of the panel sounds played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Application.h"
#include "platform/input/InputFeed.h"
#include "tests/support/TempFolder.h"
#include "ui/InputController.h"
#include "ui/PanelSounds.h"

namespace panel_test {

inline std::vector<std::string>& SoundLog() {
  static std::vector<std::string> log;
  return log;
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::input::SetFeedMode(true);
    input.Initialize(nullptr, true, true, false);
    previous_ = g_pInputController;
    g_pInputController = &input;
    SoundLog().clear();
    g_PanelSoundListener = [](const char* name) { SoundLog().push_back(name ? name : ""); };
  }
  void TearDown() override {
    g_PanelSoundListener = nullptr;
    g_pInputController = previous_;
    platform::input::SetFeedMode(false);
  }

  static platform::input::InputFeed& Feed() { return platform::input::Feed(); }
  // One frame of the keys set in the feed: polled and dispatched.
  void Poll() { input.Update(0); }
  // Sets exactly these keys down for the next poll.
  static void Keys(std::initializer_list<int> down) {
    for (uint8_t& k : Feed().keys) k = 0;
    for (int k : down) Feed().SetKey(k, true);
  }
  static std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    out.swap(SoundLog());
    return out;
  }

  kelvo_test::TempGameFolder folder_;
  CApplication app_;
  CInputController input;

 private:
  CInputController* previous_ = nullptr;
};

}  // namespace panel_test
