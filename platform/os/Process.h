#pragma once
#include <string>

namespace platform::os {

// True for runs without a real display: SDL's offscreen or dummy video
// driver, or KELVO_HEADLESS set. Message boxes are then not shown.
bool IsHeadless();

enum class MessageBoxIcon { Warning, Information, Error };

// A modal box with one OK button; the text is code page 932. Headless runs
// write the box to standard error instead of showing it.
void ShowMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon);

// Ends the process at once with exit code 3 and no clean-up, after writing
// the C run time's abnormal-termination message to standard error.
[[noreturn]] void AbnormalExit();

}  // namespace platform::os
