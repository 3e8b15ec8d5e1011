#pragma once
// The 2D overlay objects on the recording renderer: the renderer is the
// global one, the window counts as in front, and the bitmap font
// "asciifont10" exists so that texts draw.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/DrawGuard.h"
#include "render/BitmapControler.h"
#include "render/VertexRecords.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"

namespace overlay_test {

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources.AddTexture("asciifont10", 256, 30, 0xFFFFFFFFu);
    ASSERT_TRUE(r.Create());
    previous = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
    previousQuery = SetForegroundQuery([] { return true; });
    r.device().ClearCalls();
  }
  void TearDown() override {
    SetForegroundQuery(previousQuery);
    g_pBitmapControler = previous;
  }
  const std::vector<gfx::record::DrawRecord>& Draws() { return r.device().Draws(); }
  // The first vertex of a recorded draw of pre-transformed quad vertices.
  static QuadVertex First(const gfx::record::DrawRecord& d) {
    QuadVertex q{};
    if (d.vertices.size() >= sizeof q) std::memcpy(&q, d.vertices.data(), sizeof q);
    return q;
  }

  kelvo_test::TextureResources resources;
  kelvo_test::RecordRenderer r;
  CBitmapControler* previous = nullptr;
  ForegroundQuery previousQuery = nullptr;
};

}  // namespace overlay_test
