// The statistics overlay, the debug buffer choice, and the captures of the
// back buffer as BMP files (screenshots).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/StdUtils.h"
#include "platform/d3dx/BmpWriter.h"
#include "platform/os/HostPath.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"

namespace {

// Every overlay text is formatted into at most this many characters.
constexpr size_t kStatsTextLimit = 22;

// snprintf cuts what does not fit and still ends the text: a label of 20 characters followed by
// 12345 comes out as the label and "12".
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buf[kStatsTextLimit + 1];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// A figure whose source is not connected shows as 0.
int32_t Figure(const int32_t* source) { return source ? *source : 0; }

// The surface's pixels as B, G, R, A bytes, top row first.
bool ReadBgra(const gfx::LockedRect& locked, gfx::Format format, uint32_t width, uint32_t height,
              std::vector<uint8_t>& out) {
  out.resize(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    // Source rows are pitch bytes apart, which can be more than the pixels need; the output rows
    // are packed at width x 4.
    const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
    uint8_t* to = out.data() + static_cast<size_t>(y) * width * 4;
    switch (format) {
      case gfx::Format::A8R8G8B8:
      case gfx::Format::X8R8G8B8: std::memcpy(to, row, static_cast<size_t>(width) * 4); break;
      case gfx::Format::R5G6B5:
      case gfx::Format::X1R5G5B5:
      case gfx::Format::A1R5G5B5:
        for (uint32_t x = 0; x < width; ++x) {
          uint16_t p;
          // Copied rather than read through a cast pointer, which would need an aligned address.
          std::memcpy(&p, row + 2 * x, 2);
          uint32_t r, g, b;
          if (format == gfx::Format::R5G6B5) {
            r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
            // The top bits are repeated at the bottom so that full stays full: 63 becomes 252 | 3
            // = 255, where the shift alone would stop at 252.
            g = (g << 2) | (g >> 4);
          } else {
            r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
            g = (g << 3) | (g >> 2);
          }
          // Five bits widen the same way: 16 becomes 128 | 4 = 132 and 31 becomes 255.
          to[4 * x + 0] = static_cast<uint8_t>((b << 3) | (b >> 2));
          to[4 * x + 1] = static_cast<uint8_t>(g);
          to[4 * x + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
          to[4 * x + 3] = 0xFF;
        }
        break;
      default: return false;
    }
  }
  return true;
}

}  // namespace

std::vector<RendererTextLine> CBitmapControler::BuildStatsLines() const {
  const int32_t x = (g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024) - 12;
  std::vector<RendererTextLine> lines;
  auto add = [&](std::string text, int32_t y) {
    RendererTextLine line;
    line.text = std::move(text);
    line.x = x;
    line.y = y;
    lines.push_back(std::move(line));
  };
  // The frame rate and the video memory must stay in front: ComposeStatsAhead lets the leading
  // lines change between frames and gives up when a later one differs.
  add(Format("%dfps", Figure(m_Settings.framesPerSecond)), 11);
  add(Format("VideoRAM %dkb", m_FreeVideoMemoryKb), 30);
  add(Format("Object %d", Figure(m_Settings.drawnMeshes)), 49);
  add(Format("Culled %d", Figure(m_Settings.culledMeshes)), 68);
  for (size_t i = 0; i < m_PerformanceCounters.Count(); ++i) {
    const PerformanceCounter* c = m_PerformanceCounters.At(i);
    std::string text;
    switch (c->kind) {
      case PerformanceCounter::KIND_INT: text = Format("%s%d", c->label.c_str(), c->intValue); break;
      case PerformanceCounter::KIND_FLOAT:
        text = Format("%s%f", c->label.c_str(), static_cast<double>(c->floatValue));
        break;
      case PerformanceCounter::KIND_TEXT: text = Format("%s%s", c->label.c_str(), c->textValue.c_str()); break;
      default: break;
    }
    // Rows are 19 apart and the counters start one row lower than the next free one, at 106; the
    // third counter stands at 144. An unknown kind gives an empty text that still uses up its row.
    add(std::move(text), 106 + 19 * static_cast<int32_t>(i));
  }
  return lines;
}

int32_t CBitmapControler::DrawStats() {
  if (!m_pDevice || IsLateFrame()) return 1;
  if (g_RendererHooks.DrawStatsText) g_RendererHooks.DrawStatsText(BuildStatsLines());
  return 0;
}

// Names must match exactly, including case. Null and unknown names give 0, and two of the names
// share kind 1.
int32_t CBitmapControler::DebugDumpKindFromName(const char* name) {
  if (!name) return 0;
  const struct {
    const char* name;
    int32_t kind;
  } kNames[] = {{"SoftShadowBuffer", 7}, {"EdgeBuffer", 6},   {"SuperLowBuffer", 5}, {"EnvBuffer", 1},
                {"CubeMapBuffer", 1},    {"ShadowBuffer", 2}, {"ReflectionBuffer", 3}, {"GlareBuffer", 4}};
  for (const auto& n : kNames)
    if (std::strcmp(n.name, name) == 0) return n.kind;
  return 0;
}

void CBitmapControler::SaveSnapshot() {
  const std::string folder = GetStdUtils().ProgramFolder() + "snapshot";
  std::error_code ignored;
  // A folder that exists already is no error, and a real failure is ignored here because the save
  // after it then fails too.
  std::filesystem::create_directory(platform::os::HostPath(folder), ignored);
  std::string stamp;
  CStdUtils::GetTimeStamp(stamp);
  SaveBackBuffer((folder + "\\" + stamp + ".bmp").c_str(), nullptr);
}

bool CBitmapControler::SaveBackBuffer(const char* path, const gfx::Rect* rect) {
  if (!m_pDevice || !path) return false;
  gfx::Surface* back = nullptr;
  // The call hands over a reference, so every path after this check has to reach the Release at
  // the end.
  if (gfx::Failed(m_pDevice->GetBackBuffer(0, 0, &back)) || !back) return false;
  const gfx::SurfaceDesc desc = back->GetDesc();
  gfx::Rect area{0, 0, static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
  if (rect) {
    // Only the part inside the surface.
    area.left = std::max(rect->left, 0);
    area.top = std::max(rect->top, 0);
    // Left -10 and right 900 on a surface 800 wide become 0 and 800. A rectangle wholly outside
    // ends up with right <= left and is never locked.
    area.right = std::min(rect->right, area.right);
    area.bottom = std::min(rect->bottom, area.bottom);
  }
  bool saved = false;
  gfx::LockedRect locked;
  if (area.right > area.left && area.bottom > area.top &&
      gfx::Succeeded(back->LockRect(locked, &area, gfx::kLockReadOnly))) {
    const uint32_t w = static_cast<uint32_t>(area.right - area.left), h = static_cast<uint32_t>(area.bottom - area.top);
    std::vector<uint8_t> bgra;
    // The locked bits begin at the corner of the area, not of the surface, so the reader counts
    // from 0 with the size of the area. A format it does not know leaves saved false.
    if (ReadBgra(locked, desc.format, w, h, bgra))
      saved = d3dx::SaveBmp24(platform::os::HostPath(path), bgra.data(), w, h);
    back->UnlockRect();
  }
  back->Release();
  return saved;
}
