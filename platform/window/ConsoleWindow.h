#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/ConsoleFont.h"
#include "platform/window/Window.h"

namespace platform::window {

// The debug console's window: an output list above a one-line edit box,
// drawn with SDL's software 2D renderer (so it never touches the main
// window's GL context) and the console font. It only shows what it is
// given; what the lines and the edit text mean is the engine's business.
// Texts are code page 932, as everywhere inside the engine.
class ConsoleWindow {
 public:
  // Lines kept in the list; older ones are dropped.
  static constexpr size_t kMaxLines = 5000;

  ConsoleWindow() = default;
  ~ConsoleWindow();
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  // A hidden window of width x height pixels; the list takes the top
  // `listHeight` pixels, the edit box the rest below a one-pixel gap.
  bool Create(int width, int height, int listHeight, int fontPixels);
  void Destroy();
  bool IsValid() const { return renderer_ != nullptr; }
  // False when no Japanese font was found: the window works, without text.
  bool HasFont() const { return font_.IsOpen(); }
  const std::string& FontFile() const { return font_.FilePath(); }

  Window& Frame() { return frame_; }
  const Window& Frame() const { return frame_; }

  // LB_ADDSTRING followed by LB_SETTOPINDEX: the newest line comes into view.
  void AddLine(const std::string& lineCp932);
  size_t LineCount() const { return lines_.size(); }
  size_t TopIndex() const { return top_; }
  // The mouse wheel: moves the first shown line by `rows` (positive: back).
  void ScrollBy(int rows);

  // The edit box's text and its caret as a byte offset into the text.
  void SetEditText(const std::string& textCp932, size_t caret);

  // Draws everything and shows it.
  void Paint();
  // The last painted picture as 0xAARRGGBB pixels, for tests.
  bool ReadPixels(std::vector<uint32_t>& out, int& width, int& height);

 private:
  int VisibleRows() const;
  void DrawText(const std::u32string& text, int x, int baseline);

  Window frame_;
  void* renderer_ = nullptr;
  text::ConsoleFont font_;
  std::unordered_map<char32_t, void*> glyphTextures_;
  std::deque<std::u32string> lines_;
  size_t top_ = 0;
  std::u32string edit_;
  int caretX_ = 0;
  int width_ = 0;
  int height_ = 0;
  int listHeight_ = 0;
};

}  // namespace platform::window
