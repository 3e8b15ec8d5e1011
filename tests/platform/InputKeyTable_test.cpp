#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/input/KeyCodes.h"

namespace {

using namespace platform::input;

struct KeyRow {
  SDL_Scancode scancode;
  int code;
};

// The codes the engine's key tests, bindings and direction presets use.
TEST(InputKeyTable, NamedKeysHaveTheirCodes) {
  const KeyRow rows[] = {
      // Arrow preset, WASD preset.
      {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_D, 32},
      // Default button keys Z, X, C.
      {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
      // Alt+Enter, right Ctrl, both Shifts, Tab, Backspace, Delete, Escape.
      {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_BACKSPACE, 14},
      {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_SPACE, 57},
      // Digits on the main block and the numeric pad.
      {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
      {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_7, 71},
      {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_ENTER, 156},
      // Function keys, where the block jumps after F10.
      {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
      // Japanese keys.
      {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL2, 0x70},
      {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
      {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
      // Extended block.
      {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_END, 207}, {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210}, {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_PAUSE, 197},
  };
  for (const KeyRow& r : rows) {
    EXPECT_EQ(KeyCodeFromScancode(r.scancode), r.code) << SDL_GetScancodeName(r.scancode);
    EXPECT_EQ(ScancodeFromKeyCode(r.code), r.scancode) << r.code;
  }
}

// The letters in the order an edit control names them, A to Z.
TEST(InputKeyTable, LettersFollowTheKeyboardRows) {
  const int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_A + i), letters[i]) << char('A' + i);
  }
}

TEST(InputKeyTable, EveryCodeIsReachedFromOneScancodeAndBack) {
  std::set<int> codes;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    int code = KeyCodeFromScancode(sc);
    if (!code) continue;
    ASSERT_GT(code, 0);
    ASSERT_LT(code, 256);
    codes.insert(code);
    // The way back gives a scancode of the same key (the key's own one
    // where two scancodes share it).
    EXPECT_EQ(KeyCodeFromScancode(ScancodeFromKeyCode(code)), code) << sc;
  }
  EXPECT_GE(codes.size(), 130u);
  // Second scancodes of one key.
  EXPECT_EQ(KeyCodeFromScancode(SDL_SCANCODE_NONUSHASH), KeyCodeFromScancode(SDL_SCANCODE_BACKSLASH));
  EXPECT_EQ(ScancodeFromKeyCode(0x2B), SDL_SCANCODE_BACKSLASH);
}

TEST(InputKeyTable, OutsideTheTableIsZero) {
  for (int sc : {-1, 0, int(SDL_SCANCODE_F24), int(SDL_SCANCODE_LANG1), int(SDL_NUM_SCANCODES), 100000}) {
    EXPECT_EQ(KeyCodeFromScancode(sc), 0) << sc;
  }
  for (int code : {-1, 0, 0x54, 0xFF, 256}) EXPECT_EQ(ScancodeFromKeyCode(code), 0) << code;
}

}  // namespace
