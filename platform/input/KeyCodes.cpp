/*
 * Translates between SDL scancodes and the key codes of the keyboard state, in both directions. A
 * single list of pairs is expanded at compile time into two arrays, one indexed by scancode and
 * one by key code, so each lookup is a range check and an array read. Zero means "no key" on both
 * sides, which works because SDL's unknown scancode is 0 and no key code is 0. Several scancodes
 * may share a key code, so going to a key code and back can give a different scancode.
 */
#include "platform/input/KeyCodes.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace platform::input {
namespace {

// The one table from SDL scancodes to key codes. Where two scancodes give
// the same key, the first row is the key's own scancode.
constexpr std::pair<int, int> kRows[] = {
    {SDL_SCANCODE_ESCAPE, kKeyEscape},
    {SDL_SCANCODE_1, kKey1}, {SDL_SCANCODE_2, kKey2}, {SDL_SCANCODE_3, kKey3},
    {SDL_SCANCODE_4, kKey4}, {SDL_SCANCODE_5, kKey5}, {SDL_SCANCODE_6, kKey6},
    {SDL_SCANCODE_7, kKey7}, {SDL_SCANCODE_8, kKey8}, {SDL_SCANCODE_9, kKey9},
    {SDL_SCANCODE_0, kKey0},
    {SDL_SCANCODE_MINUS, kKeyMinus}, {SDL_SCANCODE_EQUALS, kKeyEquals},
    {SDL_SCANCODE_BACKSPACE, kKeyBackspace}, {SDL_SCANCODE_TAB, kKeyTab},
    {SDL_SCANCODE_Q, kKeyQ}, {SDL_SCANCODE_W, kKeyW}, {SDL_SCANCODE_E, kKeyE},
    {SDL_SCANCODE_R, kKeyR}, {SDL_SCANCODE_T, kKeyT}, {SDL_SCANCODE_Y, kKeyY},
    {SDL_SCANCODE_U, kKeyU}, {SDL_SCANCODE_I, kKeyI}, {SDL_SCANCODE_O, kKeyO},
    {SDL_SCANCODE_P, kKeyP},
    {SDL_SCANCODE_LEFTBRACKET, kKeyLeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, kKeyRightBracket},
    {SDL_SCANCODE_RETURN, kKeyReturn}, {SDL_SCANCODE_LCTRL, kKeyLeftControl},
    {SDL_SCANCODE_A, kKeyA}, {SDL_SCANCODE_S, kKeyS}, {SDL_SCANCODE_D, kKeyD},
    {SDL_SCANCODE_F, kKeyF}, {SDL_SCANCODE_G, kKeyG}, {SDL_SCANCODE_H, kKeyH},
    {SDL_SCANCODE_J, kKeyJ}, {SDL_SCANCODE_K, kKeyK}, {SDL_SCANCODE_L, kKeyL},
    {SDL_SCANCODE_SEMICOLON, kKeySemicolon}, {SDL_SCANCODE_APOSTROPHE, kKeyApostrophe},
    {SDL_SCANCODE_GRAVE, kKeyGrave}, {SDL_SCANCODE_LSHIFT, kKeyLeftShift},
    {SDL_SCANCODE_BACKSLASH, kKeyBackslash},
    {SDL_SCANCODE_Z, kKeyZ}, {SDL_SCANCODE_X, kKeyX}, {SDL_SCANCODE_C, kKeyC},
    {SDL_SCANCODE_V, kKeyV}, {SDL_SCANCODE_B, kKeyB}, {SDL_SCANCODE_N, kKeyN},
    {SDL_SCANCODE_M, kKeyM},
    {SDL_SCANCODE_COMMA, kKeyComma}, {SDL_SCANCODE_PERIOD, kKeyPeriod},
    {SDL_SCANCODE_SLASH, kKeySlash}, {SDL_SCANCODE_RSHIFT, kKeyRightShift},
    {SDL_SCANCODE_KP_MULTIPLY, kKeyPadMultiply}, {SDL_SCANCODE_LALT, kKeyLeftAlt},
    {SDL_SCANCODE_SPACE, kKeySpace}, {SDL_SCANCODE_CAPSLOCK, kKeyCapsLock},
    {SDL_SCANCODE_F1, kKeyF1}, {SDL_SCANCODE_F2, kKeyF2}, {SDL_SCANCODE_F3, kKeyF3},
    {SDL_SCANCODE_F4, kKeyF4}, {SDL_SCANCODE_F5, kKeyF5}, {SDL_SCANCODE_F6, kKeyF6},
    {SDL_SCANCODE_F7, kKeyF7}, {SDL_SCANCODE_F8, kKeyF8}, {SDL_SCANCODE_F9, kKeyF9},
    {SDL_SCANCODE_F10, kKeyF10},
    {SDL_SCANCODE_NUMLOCKCLEAR, kKeyNumLock}, {SDL_SCANCODE_SCROLLLOCK, kKeyScrollLock},
    {SDL_SCANCODE_KP_7, kKeyPad7}, {SDL_SCANCODE_KP_8, kKeyPad8}, {SDL_SCANCODE_KP_9, kKeyPad9},
    {SDL_SCANCODE_KP_MINUS, kKeyPadMinus},
    {SDL_SCANCODE_KP_4, kKeyPad4}, {SDL_SCANCODE_KP_5, kKeyPad5}, {SDL_SCANCODE_KP_6, kKeyPad6},
    {SDL_SCANCODE_KP_PLUS, kKeyPadPlus},
    {SDL_SCANCODE_KP_1, kKeyPad1}, {SDL_SCANCODE_KP_2, kKeyPad2}, {SDL_SCANCODE_KP_3, kKeyPad3},
    {SDL_SCANCODE_KP_0, kKeyPad0}, {SDL_SCANCODE_KP_PERIOD, kKeyPadPeriod},
    {SDL_SCANCODE_NONUSBACKSLASH, kKeyIsoBackslash},
    {SDL_SCANCODE_F11, kKeyF11}, {SDL_SCANCODE_F12, kKeyF12},
    {SDL_SCANCODE_F13, kKeyF13}, {SDL_SCANCODE_F14, kKeyF14}, {SDL_SCANCODE_F15, kKeyF15},
    {SDL_SCANCODE_INTERNATIONAL2, kKeyKana},
    {SDL_SCANCODE_INTERNATIONAL1, kKeyRo},
    {SDL_SCANCODE_INTERNATIONAL4, kKeyConvert},
    {SDL_SCANCODE_INTERNATIONAL5, kKeyNoConvert},
    {SDL_SCANCODE_INTERNATIONAL3, kKeyYen},
    {SDL_SCANCODE_KP_EQUALS, kKeyPadEquals},
    {SDL_SCANCODE_AUDIOPREV, kKeyPrevTrack},
    {SDL_SCANCODE_AUDIONEXT, kKeyNextTrack},
    {SDL_SCANCODE_KP_ENTER, kKeyPadEnter}, {SDL_SCANCODE_RCTRL, kKeyRightControl},
    {SDL_SCANCODE_AUDIOMUTE, kKeyMute}, {SDL_SCANCODE_CALCULATOR, kKeyCalculator},
    {SDL_SCANCODE_AUDIOPLAY, kKeyPlayPause}, {SDL_SCANCODE_AUDIOSTOP, kKeyMediaStop},
    {SDL_SCANCODE_VOLUMEDOWN, kKeyVolumeDown}, {SDL_SCANCODE_VOLUMEUP, kKeyVolumeUp},
    {SDL_SCANCODE_AC_HOME, kKeyWebHome},
    {SDL_SCANCODE_KP_COMMA, kKeyPadComma}, {SDL_SCANCODE_KP_DIVIDE, kKeyPadDivide},
    {SDL_SCANCODE_PRINTSCREEN, kKeyPrintScreen}, {SDL_SCANCODE_RALT, kKeyRightAlt},
    {SDL_SCANCODE_PAUSE, kKeyPause}, {SDL_SCANCODE_HOME, kKeyHome}, {SDL_SCANCODE_UP, kKeyUp},
    {SDL_SCANCODE_PAGEUP, kKeyPageUp}, {SDL_SCANCODE_LEFT, kKeyLeft},
    {SDL_SCANCODE_RIGHT, kKeyRight}, {SDL_SCANCODE_END, kKeyEnd}, {SDL_SCANCODE_DOWN, kKeyDown},
    {SDL_SCANCODE_PAGEDOWN, kKeyPageDown}, {SDL_SCANCODE_INSERT, kKeyInsert},
    {SDL_SCANCODE_DELETE, kKeyDelete},
    {SDL_SCANCODE_LGUI, kKeyLeftWindows}, {SDL_SCANCODE_RGUI, kKeyRightWindows},
    {SDL_SCANCODE_APPLICATION, kKeyApplication},
    {SDL_SCANCODE_POWER, kKeyPower}, {SDL_SCANCODE_SLEEP, kKeySleep},
    {SDL_SCANCODE_AC_SEARCH, kKeyWebSearch}, {SDL_SCANCODE_AC_BOOKMARKS, kKeyWebFavorites},
    {SDL_SCANCODE_AC_REFRESH, kKeyWebRefresh}, {SDL_SCANCODE_AC_STOP, kKeyWebStop},
    {SDL_SCANCODE_AC_FORWARD, kKeyWebForward}, {SDL_SCANCODE_AC_BACK, kKeyWebBack},
    {SDL_SCANCODE_COMPUTER, kKeyMyComputer}, {SDL_SCANCODE_MAIL, kKeyMail},
    {SDL_SCANCODE_MEDIASELECT, kKeyMediaSelect},
    // Second scancodes of keys listed above.
    {SDL_SCANCODE_NONUSHASH, kKeyBackslash},  // ISO keyboards: the key left of Return
    {SDL_SCANCODE_MUTE, kKeyMute},
    {SDL_SCANCODE_SYSREQ, kKeyPrintScreen},
};

// Both arrays start zeroed and the constructor fills them from kRows, so a scancode or key code
// without a row reads as 0. A new key needs only a new row there, plus its enum value.
struct Tables {
  // A byte is enough while key codes stay at 255 or below; the highest in the enum is 0xED, 237.
  std::array<unsigned char, SDL_NUM_SCANCODES> toKey{};
  // One entry for each possible byte value; a short is needed because SDL scancodes go past 255.
  std::array<short, 256> toScancode{};
  constexpr Tables() {
    for (const auto& [sc, key] : kRows) {
      // Each scancode should have one row only: a later row for the same scancode would overwrite
      // this entry, unlike the reverse table below.
      toKey[sc] = static_cast<unsigned char>(key);
      // The first row for a key code wins, so the order of kRows matters. SDL_SCANCODE_BACKSLASH
      // (49) and SDL_SCANCODE_NONUSHASH (50) both give kKeyBackslash (0x2B): toKey[49] and
      // toKey[50] are both 0x2B, while toScancode[0x2B] stays 49. Moving the second scancodes to
      // the top of the list would turn that round.
      if (toScancode[key] == 0) toScancode[key] = static_cast<short>(sc);
    }
  }
};

// Built by the compiler, so there is no start-up order to mind, and a row with an index outside
// either array fails to compile.
constexpr Tables kTables;

}  // namespace

// Second scancodes are accepted here as well: SDL_SCANCODE_SYSREQ gives kKeyPrintScreen just as
// SDL_SCANCODE_PRINTSCREEN does.
int KeyCodeFromScancode(int sdlScancode) {
  // The upper bound is exclusive, as SDL_NUM_SCANCODES is the array's size; negative values must
  // not reach the index.
  if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kTables.toKey[sdlScancode];
}

// Gives the key's first listed scancode, so kKeyMute comes back as SDL_SCANCODE_AUDIOMUTE and not
// SDL_SCANCODE_MUTE.
int ScancodeFromKeyCode(int keyCode) {
  // 255 is the last valid index; codes inside the range that no row uses, such as 0x54, still read
  // 0 from the table.
  if (keyCode <= 0 || keyCode > 255) return 0;
  return kTables.toScancode[keyCode];
}

}  // namespace platform::input
