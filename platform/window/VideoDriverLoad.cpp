#include "platform/window/VideoDriverLoad.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <mutex>
#include <thread>

namespace platform::window {
namespace {

using GetPlatformDisplayFn = EGLDisplay (*)(EGLenum, void*, const EGLAttrib*);
using InitializeFn = EGLBoolean (*)(EGLDisplay, EGLint*, EGLint*);
using TerminateFn = EGLBoolean (*)(EGLDisplay);

std::mutex g_lock;
// Joined at the latest when the process ends.
std::jthread g_helper;
void* g_library = nullptr;
EGLDisplay g_display = EGL_NO_DISPLAY;
TerminateFn g_terminate = nullptr;

void LoadDriver() {
  // The library stays open for the whole run (closing it could unload the
  // driver under the window's context).
  void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) return;
  auto getDisplay = reinterpret_cast<GetPlatformDisplayFn>(dlsym(library, "eglGetPlatformDisplay"));
  auto initialize = reinterpret_cast<InitializeFn>(dlsym(library, "eglInitialize"));
  auto terminate = reinterpret_cast<TerminateFn>(dlsym(library, "eglTerminate"));
  EGLDisplay display = EGL_NO_DISPLAY;
  if (getDisplay && initialize && terminate) {
    // A display without a window system: it loads the same driver.
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY && !initialize(display, nullptr, nullptr)) display = EGL_NO_DISPLAY;
  }
  g_library = library;
  g_display = display;
  g_terminate = terminate;
}

}  // namespace

void BeginVideoDriverLoad() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_helper.joinable() || g_library) return;
  g_helper = std::jthread(LoadDriver);
}

void FinishVideoDriverLoad() {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_helper.joinable()) g_helper.join();
}

void EndVideoDriverLoad() {
  FinishVideoDriverLoad();
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_display != EGL_NO_DISPLAY && g_terminate) g_terminate(g_display);
  g_display = EGL_NO_DISPLAY;
}

}  // namespace platform::window
