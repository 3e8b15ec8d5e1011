/*
 * Draws a scrolling list of lines above a one-line edit box with SDL's software renderer. AddLine
 * and SetEditText decode their text to code points and store it with the scroll position and caret
 * offset; nothing shows until Paint redraws the whole window from that state. DrawText makes a
 * texture for each inked glyph at its first use and keeps it until Destroy. Create must succeed
 * before Paint or ReadPixels do anything.
 */
#include "platform/window/ConsoleWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/os/Cp932.h"

namespace platform::window {
namespace {

SDL_Renderer* R(void* p) { return static_cast<SDL_Renderer*>(p); }

constexpr int kPad = 3;  // text inset from a box's border

void Fill(SDL_Renderer* r, int x, int y, int w, int h, uint32_t rgb) {
  SDL_SetRenderDrawColor(r, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 0xFF);
  SDL_Rect rc{x, y, w, h};
  SDL_RenderFillRect(r, &rc);
}

// A white box with a grey one-pixel border.
void Box(SDL_Renderer* r, int x, int y, int w, int h) {
  // The white fill, one pixel smaller on each side, leaves the grey showing as the border.
  Fill(r, x, y, w, h, 0x7A7A7A);
  Fill(r, x + 1, y + 1, w - 2, h - 2, 0xFFFFFF);
}

std::u32string Decode(const std::string& cp932) { return text::DecodeUtf8(os::Cp932ToUtf8(cp932)); }

}  // namespace

ConsoleWindow::~ConsoleWindow() { Destroy(); }

bool ConsoleWindow::Create(int width, int height, int listHeight, int fontPixels) {
  // Releases an earlier window first, so Create can be called again.
  Destroy();
  // The window surface of the software renderer must not be GL-backed.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!frame_.Create("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, false, false)) return false;
  SDL_Renderer* r = SDL_CreateRenderer(static_cast<SDL_Window*>(frame_.NativeHandle()), -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    frame_.Destroy();
    return false;
  }
  renderer_ = r;
  width_ = width;
  height_ = height;
  listHeight_ = std::clamp(listHeight, 0, height);
  font_.Open(fontPixels);
  return true;
}

void ConsoleWindow::Destroy() {
  // The textures belong to the renderer and the renderer draws to the window, so they are released
  // in that order.
  for (auto& [code, tex] : glyphTextures_) SDL_DestroyTexture(static_cast<SDL_Texture*>(tex));
  glyphTextures_.clear();
  if (renderer_) SDL_DestroyRenderer(R(renderer_));
  renderer_ = nullptr;
  font_.Close();
  frame_.Destroy();
  lines_.clear();
  top_ = 0;
  edit_.clear();
  caretX_ = 0;
}

int ConsoleWindow::VisibleRows() const {
  // Without a font a line height of 14 stands in, so scrolling still has a row count.
  int lh = font_.IsOpen() ? font_.LineHeight() : 14;
  // Counts full rows between the 2-pixel margins that Paint keeps: a list height of 200 with
  // 14-pixel lines gives 196 / 14 = 14. A list too low for a row counts as one, so the newest line
  // can still be the top one.
  int rows = (listHeight_ - 2 - 2) / lh;
  return rows > 0 ? rows : 1;
}

void ConsoleWindow::AddLine(const std::string& lineCp932) {
  lines_.push_back(Decode(lineCp932));
  while (lines_.size() > kMaxLines) lines_.pop_front();
  // Any earlier scrolling back is undone: the top is set so that the last line is the last full
  // row.
  size_t rows = static_cast<size_t>(VisibleRows());
  top_ = lines_.size() > rows ? lines_.size() - rows : 0;
}

void ConsoleWindow::ScrollBy(int rows) {
  size_t shown = static_cast<size_t>(VisibleRows());
  long maxTop = lines_.size() > shown ? static_cast<long>(lines_.size() - shown) : 0;
  // Signed, so scrolling past the start goes below zero and is clamped instead of wrapping. With
  // 100 lines and 14 rows the top stays within 0 to 86.
  long t = static_cast<long>(top_) - rows;
  top_ = static_cast<size_t>(std::clamp(t, 0L, maxTop));
}

void ConsoleWindow::SetEditText(const std::string& textCp932, size_t caret) {
  edit_ = Decode(textCp932);
  caret = std::min(caret, textCp932.size());
  // The caret's pixel offset is the width of the text before it, measured once here for Paint to
  // use. Bytes are cut before decoding because the caret counts code page 932 bytes, two for a
  // kanji.
  caretX_ = font_.IsOpen() ? font_.TextWidth(Decode(textCp932.substr(0, caret))) : 0;
}

void ConsoleWindow::DrawText(const std::u32string& text, int x, int baseline) {
  SDL_Renderer* r = R(renderer_);
  for (char32_t c : text) {
    const text::ConsoleGlyph* g = font_.Glyph(c);
    if (!g) return;
    // A glyph without ink needs no texture but still moves the pen.
    if (g->width > 0 && g->height > 0) {
      auto it = glyphTextures_.find(c);
      if (it == glyphTextures_.end()) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, g->width, g->height);
        if (t) {
          std::vector<uint32_t> px(g->coverage.size());
          // Coverage goes into the alpha byte over white; the colour mod below turns the white to
          // black, so blending gives smooth black text.
          for (size_t i = 0; i < px.size(); ++i) px[i] = (static_cast<uint32_t>(g->coverage[i]) << 24) | 0xFFFFFFu;
          SDL_UpdateTexture(t, nullptr, px.data(), g->width * 4);
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(t, 0, 0, 0);
        }
        // A texture that could not be made is stored as null, so later paints skip it without
        // trying again.
        it = glyphTextures_.emplace(c, t).first;
      }
      if (it->second) {
        SDL_Rect dst{x + g->left, baseline - g->top, g->width, g->height};
        SDL_RenderCopy(r, static_cast<SDL_Texture*>(it->second), nullptr, &dst);
      }
    }
    x += g->advance;
  }
}

void ConsoleWindow::Paint() {
  if (!renderer_) return;
  SDL_Renderer* r = R(renderer_);
  SDL_RenderSetClipRect(r, nullptr);
  Fill(r, 0, 0, width_, height_, 0xF0F0F0);
  Box(r, 0, 0, width_, listHeight_);
  const int editTop = listHeight_ + 1;
  const int editHeight = height_ - editTop;
  Box(r, 0, editTop, width_, editHeight);
  if (!font_.IsOpen()) {
    SDL_RenderPresent(r);
    return;
  }
  const int lh = font_.LineHeight();
  // The list.
  SDL_Rect listClip{1, 1, width_ - 2, listHeight_ - 2};
  SDL_RenderSetClipRect(r, &listClip);
  int y = 2;
  // A last row that fits only in part is drawn too, cut off by the clip.
  for (size_t i = top_; i < lines_.size() && y < listHeight_ - 2; ++i, y += lh) {
    DrawText(lines_[i], 1 + kPad, y + font_.Ascender());
  }
  // The edit line, scrolled sideways so that the caret stays in view.
  SDL_Rect editClip{1, editTop + 1, width_ - 2, editHeight - 2};
  SDL_RenderSetClipRect(r, &editClip);
  const int room = width_ - 2 - 2 * kPad;
  // At width 300 room is 292; a caret at 350 shifts the text left by 58 and lands at x 296, just
  // inside the right inset.
  const int shift = caretX_ > room ? caretX_ - room : 0;
  const int baseline = editTop + (editHeight - lh) / 2 + font_.Ascender();
  DrawText(edit_, 1 + kPad - shift, baseline);
  Fill(r, 1 + kPad - shift + caretX_, editTop + 2, 1, editHeight - 4, 0x000000);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_RenderPresent(r);
}

bool ConsoleWindow::ReadPixels(std::vector<uint32_t>& out, int& width, int& height) {
  width = height = 0;
  if (!renderer_) return false;
  out.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  // On failure the reported width and height stay 0, though the vector has already been resized.
  if (SDL_RenderReadPixels(R(renderer_), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), width_ * 4) != 0) return false;
  width = width_;
  height = height_;
  return true;
}

}  // namespace platform::window
