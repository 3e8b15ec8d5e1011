#pragma once
// The records the renderer's 2D drawers take: sprite options, a sprite
// request, a text request and a window-frame request. The text and the
// window-frame requests share their leading fields with the sprite request.
#include <cstdint>

#include "platform/gfx/device.h"
#include "render/RenderStateBlock.h"
#include "render/TransparentInside.h"

struct TextPair;

// Options of a textured 2D quad, in this order: two flags the renderer does
// not read (under-glare and glare of text panels), the rotation in units
// of pi (0: none), then outline, keep size (the size is not scaled), keep
// position (the position is not scaled) and single colour (the copy pixel
// shader, no outline).
struct SpriteOptions {
  uint8_t underGlare = 0;
  uint8_t glare = 0;
  float rotation = 0.0f;
  uint8_t outline = 0;
  uint8_t keepSize = 0;
  uint8_t keepPosition = 0;
  uint8_t singleColor = 0;
  // Not null: only these texels hold anything but transparent black (a
  // text texture's ink), and the draws are kept to the pixels they reach.
  const gfx::Rect* ink = nullptr;
};

// Bits of SpriteRequest::flags and TextRequest::flags.
inline constexpr int32_t kSpriteOutline = 1;
inline constexpr int32_t kSpriteDropShadow = 2;

// A textured, tinted 2D rectangle. Positions are virtual units unless the
// pixel flags say otherwise; the offsets are pixels added after mapping.
struct SpriteRequest {
  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  int32_t xOffset = 0, yOffset = 0;
  uint8_t sizeInPixels = 0;
  uint8_t positionInPixels = 0;
  float rotation = 0.0f;
  RenderStateBlock states;
  gfx::Rect source;       // texels; an empty direction takes width or height
  gfx::Rect unused;       // always zero
  gfx::BaseTexture* texture = nullptr;
  int32_t textureWidth = 0, textureHeight = 0;
  int32_t flags = 0;           // kSpriteOutline, kSpriteDropShadow
  int32_t pixelShaderKind = 0;  // 0 copy v0 t0, 1 single colour, 2 copy v0 t0 a; other: leave it
  float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
  uint8_t reserved = 0;
  uint8_t explicitCoordinates = 0;  // 1: u0..v1 instead of the source rectangle
  // The texture's part that shows nothing (TransparentInside): an unturned
  // sprite blended by its alpha leaves the pixels that read only that part
  // out of its draw. Empty: every pixel is drawn.
  TransparentArea transparent;
};

// A line of text for the bitmap-font and texture-font drawers.
struct TextRequest {
  TextRequest() = default;

  int32_t x = 0, y = 0;
  int32_t width = 0, height = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  int32_t xOffset = 0, yOffset = 0;
  uint8_t sizeInPixels = 0;
  uint8_t positionInPixels = 0;
  float rotation = 0.0f;
  int32_t flags = 0;                 // of the final sprite
  const char* text = nullptr;        // code page 932; used without a pair
  const TextPair* pair = nullptr;    // Japanese and English text
  int32_t font = 0;
  int32_t alignment = 0;  // 0 left, 1 right (x is the right end), 2 centred (texture fonts)
  uint8_t measureOnly = 0;
};

// A nine-slice window with an optional title and body text.
struct WindowFrameRequest {
  int32_t x = 0, y = 0, width = 0, height = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  const TextPair* title = nullptr;
  const TextPair* body = nullptr;
};
