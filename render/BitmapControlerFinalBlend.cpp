// The final picture drawn 1:1 over the whole back buffer is, on the software
// rasteriser, a fixed blend of each texel with its right, lower and
// diagonal neighbours (render/NeighbourBlend.h). Shading it costs the
// driver's threads a filtered read at every pixel; the main thread, which
// waits for the scene behind the picture in either case, computes the same
// bytes from the source's rows for a fraction of that and writes them into
// the back buffer. Only where it is known to be the device's picture: the
// fixed stage's conditions (FinalPictureIsTexel), the states that would
// shape the draw as they were when a test picture drawn by the device was
// compared with the blend of its bytes, for the same size and formats.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/NeighbourBlend.h"

namespace {

// The device states that shape the final picture's draw besides its
// program and its quad.
struct PictureStates {
  static constexpr gfx::RenderState kRender[] = {
      gfx::RenderState::FillMode,         gfx::RenderState::AlphaTestEnable, gfx::RenderState::AlphaBlendEnable,
      gfx::RenderState::CullMode,         gfx::RenderState::StencilEnable,   gfx::RenderState::ColorWriteEnable,
      gfx::RenderState::ScissorTestEnable, gfx::RenderState::FogEnable,      gfx::RenderState::DitherEnable,
      gfx::RenderState::MultisampleAntialias};
  static constexpr gfx::SamplerState kSampler[] = {
      gfx::SamplerState::AddressU,  gfx::SamplerState::AddressV,      gfx::SamplerState::MagFilter,
      gfx::SamplerState::MinFilter, gfx::SamplerState::MipFilter,     gfx::SamplerState::MipMapLodBias,
      gfx::SamplerState::MaxMipLevel, gfx::SamplerState::BorderColor};
  uint32_t values[std::size(kRender) + std::size(kSampler) + 4] = {};

  static PictureStates Of(gfx::Device& device) {
    PictureStates s;
    size_t i = 0;
    for (gfx::RenderState r : kRender) device.GetRenderState(r, s.values[i++]);
    for (gfx::SamplerState r : kSampler) device.GetSamplerState(0, r, s.values[i++]);
    gfx::Viewport vp;
    device.GetViewport(vp);
    s.values[i++] = vp.x, s.values[i++] = vp.y, s.values[i++] = vp.width, s.values[i++] = vp.height;
    return s;
  }
};

// The test picture: red alternates 0 and 255 from column to column and
// green from row to row, so that every pixel's weights show; blue and
// alpha are varied bytes, so that the rounding shows.
uint32_t TestTexel(int32_t x, int32_t y) {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  const uint32_t red = (x & 1) ? 0xFFu : 0u, green = (y & 1) ? 0xFFu : 0u;
  return (h & 0xFF0000FFu) | (red << 16) | (green << 8);
}

}  // namespace

bool CBitmapControler::FinalPictureBlendIsExact(gfx::Texture* source, int32_t width, int32_t height,
                                                uint32_t diffuse, const TLVertex quad[4]) {
  gfx::SurfaceDesc level{};
  if (gfx::Failed(source->GetLevelDesc(0, level))) return false;
  gfx::Texture* test = nullptr;
  if (gfx::Failed(m_pDevice->CreateTextureToFill(level.width, level.height, 1, level.format, gfx::Pool::Managed,
                                                 &test)) ||
      !test)
    return false;
  bool exact = false;
  gfx::LockedRect lr;
  if (gfx::Succeeded(test->LockRect(0, lr, nullptr, 0))) {
    for (uint32_t y = 0; y < level.height; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch);
      for (uint32_t x = 0; x < level.width; ++x) row[x] = TestTexel(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    std::vector<uint8_t> expected(static_cast<size_t>(width) * height * 4);
    neighbour_blend::Blend(static_cast<const uint8_t*>(lr.bits), static_cast<size_t>(lr.pitch), width, height,
                           expected.data(), static_cast<size_t>(width) * 4, level.format == gfx::Format::X8R8G8B8);
    test->UnlockRect(0);
    SetTexture(test, 1, 1);
    gfx::Result drawn = gfx::kOk;
    gfx::LockedRect back;
    const gfx::Rect area{0, 0, width, height};
    if (DrawFinalPictureTexel(quad, diffuse, drawn) && gfx::Succeeded(drawn) &&
        gfx::Succeeded(m_pBackBufferSurface->LockRect(back, &area, gfx::kLockReadOnly))) {
      exact = true;
      for (int32_t y = 0; y < height && exact; ++y)
        exact = std::memcmp(static_cast<const uint8_t*>(back.bits) + static_cast<size_t>(y) * back.pitch,
                            expected.data() + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4) == 0;
      m_pBackBufferSurface->UnlockRect();
    }
    SetTexture(source, 1, 1);
  }
  test->Release();
  return exact;
}

bool CBitmapControler::BlendFinalPicture(gfx::Texture* source, const gfx::Rect& sourceRect, int32_t textureWidth,
                                         int32_t textureHeight, const gfx::Rect& destinationRect, uint32_t diffuse,
                                         const TLVertex quad[4]) {
  if (!source || !m_pBackBufferSurface || !FinalPictureIsTexel(diffuse)) return false;
  const gfx::SurfaceDesc back = m_pBackBufferSurface->GetDesc();
  const int32_t width = static_cast<int32_t>(back.width), height = static_cast<int32_t>(back.height);
  // 1:1 from the source's corner over the whole back buffer, with the
  // filter's next column and row inside the texture.
  const gfx::Rect whole{0, 0, width, height};
  auto same = [](const gfx::Rect& a, const gfx::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  if (!same(sourceRect, whole) || !same(destinationRect, whole) || width + 1 > textureWidth ||
      height + 1 > textureHeight)
    return false;
  gfx::SurfaceDesc level{};
  if (gfx::Failed(source->GetLevelDesc(0, level)) || static_cast<int32_t>(level.width) != textureWidth ||
      static_cast<int32_t>(level.height) != textureHeight || !bitmap_controler::Is32BitColour(level.format) ||
      !bitmap_controler::Is32BitColour(back.format))
    return false;
  const bool opaque = level.format == gfx::Format::X8R8G8B8;
  gfx::Surface* target = nullptr;
  m_pDevice->GetRenderTarget(0, &target);
  if (target) target->Release();
  if (target != m_pBackBufferSurface) return false;
  const PictureStates states = PictureStates::Of(*m_pDevice);
  FinalBlendCheck& check = m_FinalBlendCheck;
  if (!check.done || check.width != width || check.height != height || check.source != level.format ||
      check.target != back.format) {
    check = FinalBlendCheck{true, false, width, height, level.format, back.format};
    check.exact = FinalPictureBlendIsExact(source, width, height, diffuse, quad);
    check.states.assign(std::begin(states.values), std::end(states.values));
  }
  if (!check.exact || !std::equal(check.states.begin(), check.states.end(), std::begin(states.values),
                                  std::end(states.values)))
    return false;

  gfx::Surface* surface = nullptr;
  if (gfx::Failed(source->GetSurfaceLevel(0, &surface)) || !surface) return false;
  // The rectangle the filter reads alone, not the whole texture.
  const gfx::Rect read{0, 0, width + 1, height + 1};
  const uint32_t pitch = static_cast<uint32_t>(width + 1) * 4;
  m_FinalBlendRows.resize(static_cast<size_t>(pitch) * static_cast<size_t>(height + 1));
  gfx::LockedRect to;
  bool done = false;
  if (surface->ReadRect(read, m_FinalBlendRows.data(), pitch) &&
      gfx::Succeeded(m_pBackBufferSurface->LockRect(to, &whole, gfx::kLockDiscard))) {
    neighbour_blend::Blend(m_FinalBlendRows.data(), pitch, width, height, static_cast<uint8_t*>(to.bits),
                           static_cast<size_t>(to.pitch), opaque);
    m_pBackBufferSurface->UnlockRect();
    done = true;
  }
  surface->Release();
  return done;
}
