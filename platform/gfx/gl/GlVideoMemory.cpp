#include "platform/gfx/gl/GlVideoMemory.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <string>

namespace gfx::gl {

namespace {

constexpr GLenum kNvxCurrentAvailableKb = 0x9049;  // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
constexpr GLenum kAtiTextureFreeKb = 0x87FC;       // GL_TEXTURE_FREE_MEMORY_ATI
constexpr int kMesaVideoMemoryMb = 0x8187;         // GLX_RENDERER_VIDEO_MEMORY_MESA

using QueryRendererInteger = int (*)(int attribute, unsigned int* value);

bool HasExtension(const char* all, const char* name) {
  if (!all) return false;
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(all, name); p; p = std::strstr(p + length, name)) {
    const bool starts = p == all || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// A value in kilobytes from glGetIntegerv, when the query gives one.
bool IntegerKb(GLenum query, uint64_t& bytes) {
  while (glGetError() != GL_NO_ERROR) {
  }
  GLint values[4] = {0, 0, 0, 0};
  glGetIntegerv(query, values);
  if (glGetError() != GL_NO_ERROR || values[0] <= 0) return false;
  bytes = static_cast<uint64_t>(values[0]) * 1024u;
  return true;
}

// Which queries the driver has, looked up again only when its extension
// string changes (the renderer asks at every present; the search through
// the string was most of the cost).
struct Queries {
  std::string extensions;
  bool looked = false;
  bool nvx = false, ati = false;
};

const Queries& CurrentQueries() {
  thread_local Queries q;
  const auto* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const char* text = all ? all : "";
  if (q.looked && q.extensions == text) return q;
  q.looked = true;
  q.extensions = text;
  q.nvx = HasExtension(all, "GL_NVX_gpu_memory_info");
  q.ati = HasExtension(all, "GL_ATI_meminfo");
  return q;
}

}  // namespace

bool QueryVideoMemory(uint64_t& bytes) {
  const Queries& q = CurrentQueries();
  if (q.nvx && IntegerKb(kNvxCurrentAvailableKb, bytes)) return true;
  if (q.ati && IntegerKb(kAtiTextureFreeKb, bytes)) return true;
  // Mesa answers for a GLX context; with none current the query fails.
  auto query = reinterpret_cast<QueryRendererInteger>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
  unsigned int megabytes = 0;
  if (query && query(kMesaVideoMemoryMb, &megabytes) && megabytes > 0) {
    bytes = static_cast<uint64_t>(megabytes) << 20;
    return true;
  }
  return false;
}

}  // namespace gfx::gl
