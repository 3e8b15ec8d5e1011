#pragma once
// Fixtures for the scene-object tests: a render context that lets the
// guarded passes draw, and an object that counts what it was asked to do.
#include <string>
#include <vector>

#include "core/DrawGuard.h"
#include "core/Object.h"
#include "render/RenderContext.h"

namespace kelvo_test {

// Installs its own render context with a device, the main window in front
// and background drawing off; puts the previous state back when it goes.
class ScopedDrawContext {
 public:
  ScopedDrawContext() : previous_(g_pRenderContext) {
    context_.m_pDevice = reinterpret_cast<gfx::Device*>(&deviceStandIn_);  // never dereferenced
    g_pRenderContext = &context_;
    Foreground() = true;
    previousQuery_ = SetForegroundQuery([] { return Foreground(); });
  }
  ~ScopedDrawContext() {
    SetForegroundQuery(previousQuery_);
    g_pRenderContext = previous_;
  }
  ScopedDrawContext(const ScopedDrawContext&) = delete;
  ScopedDrawContext& operator=(const ScopedDrawContext&) = delete;

  CRenderContext& Context() { return context_; }
  static bool& Foreground() {
    static bool inFront = true;
    return inFront;
  }

 private:
  CRenderContext context_;
  int deviceStandIn_ = 0;
  CRenderContext* previous_;
  ForegroundQuery previousQuery_;
};

// Records every pass body, notification and motion hook it receives.
class RecordingObject : public CObject {
 public:
  std::vector<std::string> calls;
  int moveEnds = 0;
  int positionChanges = 0;
  int targetChanges = 0;
  int updates = 0;
  std::vector<d3dx::Vector3> drawnAt;

  void Draw() override {
    calls.push_back("Draw");
    drawnAt.push_back(m_Position);
  }
  void DrawSoftShadow() override { calls.push_back("DrawSoftShadow"); }
  void DrawExtra() override { calls.push_back("DrawExtra"); }
  void DrawAfterWorld() override { calls.push_back("DrawAfterWorld"); }
  void Draw2D() override { calls.push_back("Draw2D"); }
  void DrawShadowMap() override { calls.push_back("DrawShadowMap"); }
  void DrawDepthEdge() override { calls.push_back("DrawDepthEdge"); }
  void DrawReflection() override { calls.push_back("DrawReflection"); }
  void DrawGlare() override { calls.push_back("DrawGlare"); }
  void OnMoveEnd() override { ++moveEnds; }
  void OnPositionChanged() override { ++positionChanges; }
  void OnTargetChanged() override { ++targetChanges; }
  void OnUpdate() override {
    ++updates;
    CObject::OnUpdate();
  }
};

}  // namespace kelvo_test
