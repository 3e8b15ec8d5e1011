#pragma once
// The renderer on the recording device, for unit tests of drawing code: a
// temporary game folder with its own log, a render context, the renderer,
// and a recording driver the test may configure before Create().
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/gfx/record/RecordDevice.h"
#include "platform/gfx/record/RecordDriver.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "tests/support/TempFolder.h"

namespace kelvo_test {

class RecordRenderer {
 public:
  RecordRenderer();
  ~RecordRenderer();
  RecordRenderer(const RecordRenderer&) = delete;
  RecordRenderer& operator=(const RecordRenderer&) = delete;

  // CreateDevice as the start-up makes it (640 x 480, 32-bit, vertical
  // sync), then forgets the calls creation made.
  bool Create(uint32_t frameBufferFormat = 22, uint32_t behaviorFlags = 0);
  gfx::record::RecordDevice& device() const { return *driver->LastDevice(); }
  // The log lines written since the folder was made.
  std::string Log() const { return folder.Read("kelvolog.html"); }

  TempGameFolder folder;
  std::unique_ptr<CStdUtils> log;
  CRenderContext context;
  gfx::record::RecordDriver* driver;
  std::unique_ptr<CBitmapControler> renderer;

 private:
  CRenderContext* previousContext_;
};

// The vertices of a recorded draw as records of type V.
template <class V>
std::vector<V> VerticesOf(const gfx::record::DrawRecord& d) {
  std::vector<V> out(d.vertices.size() / sizeof(V));
  if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(V));
  return out;
}

}  // namespace kelvo_test
