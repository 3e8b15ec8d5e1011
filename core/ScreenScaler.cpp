/*
 * Maps virtual coordinates to render pixels through one lookup table per axis, which Rebuild
 * fills. Both axes share one path: the value unchanged when the flag is clear, a table entry
 * inside the range, and the same multiplication outside it.
 */
#include "core/ScreenScaler.h"

namespace {

int32_t Scale(int32_t v, float scale) { return static_cast<int32_t>(static_cast<float>(v) * scale); }

std::unique_ptr<int32_t[]> BuildTable(int32_t count, float scale) {
  if (count <= 0) return nullptr;
  std::unique_ptr<int32_t[]> table(new int32_t[count]);
  for (int32_t i = 0; i < count; ++i) table[i] = Scale(i, scale);
  return table;
}

int32_t Map(int32_t v, uint8_t scaling, const int32_t* table, int32_t count, float scale) {
  if (!scaling) return v;
  // Coordinates off the virtual screen are multiplied instead: at 640 / 1024 = 0.625, 1030 gives
  // 643 (643.75 truncated) and -3 gives -1. A missing table takes the same way.
  if (table && v >= 0 && v < count) return table[v];
  return Scale(v, scale);
}

}  // namespace

void ScreenScaler::Rebuild(int32_t renderWidth, int32_t renderHeight, int32_t virtualWidth,
                           int32_t virtualHeight) {
  m_Scaling = 1;
  m_XTable.reset();
  m_YTable.reset();
  m_VirtualWidth = virtualWidth;
  m_VirtualHeight = virtualHeight;
  // A zero virtual size would divide by zero: no scaling at all then.
  m_XScale = virtualWidth > 0 ? static_cast<float>(renderWidth) / static_cast<float>(virtualWidth) : 0.0f;
  m_YScale = virtualHeight > 0 ? static_cast<float>(renderHeight) / static_cast<float>(virtualHeight) : 0.0f;
  m_XTable = BuildTable(virtualWidth, m_XScale);
  m_YTable = BuildTable(virtualHeight, m_YScale);
}

int32_t ScreenScaler::ToRenderX(int32_t x) const {
  return Map(x, m_Scaling, m_XTable.get(), m_VirtualWidth, m_XScale);
}

int32_t ScreenScaler::ToRenderY(int32_t y) const {
  return Map(y, m_Scaling, m_YTable.get(), m_VirtualHeight, m_YScale);
}
