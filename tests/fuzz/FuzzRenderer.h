#pragma once
// The renderer of the fuzz targets that draw: the recording device (no GL),
// made once per process and made the global renderer, with a texture font
// of fixed advances (half-width codes 16 pixels, double-byte ones 32, a
// space 8) so that texts measure and wrap.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/BitmapControler.h"
#include "tests/support/RecordRenderer.h"

namespace kelvo_fuzz {

inline bool FixedGlyph(int32_t, uint32_t code, TextureFontGlyph& out) {
  out = TextureFontGlyph();
  out.advance = code > 0xFF ? 32 : 16;
  out.width = out.advance;
  out.height = 32;
  out.halfPitch = 8;
  return true;
}

inline kelvo_test::RecordRenderer* Renderer() {
  static kelvo_test::RecordRenderer* renderer = [] {
    auto* r = new kelvo_test::RecordRenderer();
    if (!r->Create()) __builtin_trap();
    r->renderer->m_pGlyphLookup = FixedGlyph;
    g_pBitmapControler = r->renderer.get();
    // The renderer lives as long as the process; its game folder goes with
    // the process's end.
    static const std::string folder = r->folder.Path();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return r;
  }();
  return renderer;
}

}  // namespace kelvo_fuzz
