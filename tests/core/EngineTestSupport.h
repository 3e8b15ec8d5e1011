#pragma once
// Fixtures for the engine-object tests: a started engine on a temporary game
// folder, and singletons that write what they are asked to do into one
// shared trace, so that the order of a frame or of the shut-down shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Engine.h"
#include "core/EngineRendererHooks.h"
#include "core/EngineSubsystemHooks.h"
#include "core/GameController.h"
#include "core/ScreenMetrics.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "tests/core/ObjectTestSupport.h"
#include "tests/support/TempFolder.h"
#include "ui/InputController.h"
#include "ui/OSBarWindow.h"
#include "ui/SkillWindow.h"

namespace kelvo_test {

// The one trace of a test; hooks write into it through this pointer.
inline std::vector<std::string>*& Trace() {
  static std::vector<std::string>* trace = nullptr;
  return trace;
}
inline void Note(const std::string& entry) {
  if (Trace()) Trace()->push_back(entry);
}

// A scene-object singleton whose pass bodies, updates, mode draws and
// deletion are noted as "name.Call".
template <class T>
class Traced : public T {
 public:
  template <class... Args>
  explicit Traced(std::string name, Args&&... args) : T(std::forward<Args>(args)...), name_(std::move(name)) {}
  ~Traced() override { Note("~" + name_); }

  void Draw() override { Note(name_ + ".Draw"); }
  void DrawSoftShadow() override { Note(name_ + ".DrawSoftShadow"); }
  void DrawExtra() override { Note(name_ + ".DrawExtra"); }
  void DrawAfterWorld() override { Note(name_ + ".DrawAfterWorld"); }
  void Draw2D() override { Note(name_ + ".Draw2D"); }
  void DrawShadowMap() override { Note(name_ + ".DrawShadowMap"); }
  void DrawDepthEdge() override { Note(name_ + ".DrawDepthEdge"); }
  void DrawReflection() override { Note(name_ + ".DrawReflection"); }
  void DrawGlare() override { Note(name_ + ".DrawGlare"); }
  void OnUpdate() override {
    Note(name_ + ".Update");
    T::OnUpdate();
  }
  void RenderWithMode(int32_t mode) override { Note(name_ + ".Mode" + std::to_string(mode)); }
  void OnInput(CInputController*) override { Note(name_ + ".Input"); }

 protected:
  std::string name_;
};

// Any other singleton: only its deletion is noted.
template <class T>
class DeleteTraced : public T {
 public:
  template <class... Args>
  explicit DeleteTraced(std::string name, Args&&... args) : T(std::forward<Args>(args)...), name_(std::move(name)) {}
  ~DeleteTraced() override { Note("~" + name_); }

 private:
  std::string name_;
};

// A game controller that also notes its world pass.
template <class T>
class TracedController : public Traced<T> {
 public:
  using Traced<T>::Traced;
  void DrawWorld() override { Note(this->name_ + ".DrawWorld"); }
};

// Replaces a singleton by a traced one; the input controller's listener
// lists follow the replacement.
template <class Replacement, class T>
void Replace(T*& global, const std::string& name) {
  T* old = global;
  T* fresh = new Replacement(name);
  if constexpr (std::is_base_of_v<CObject, T>) {
    if (g_pInputController && old) {
      for (auto* list : {&g_pInputController->m_Listeners, &g_pInputController->m_FixedListeners,
                         &g_pInputController->m_ModalStack}) {
        std::replace(list->begin(), list->end(), static_cast<CObject*>(old), static_cast<CObject*>(fresh));
      }
    }
  }
  global = fresh;
  delete old;
}

// Replaces every singleton of the engine by a traced one (see the .cpp for
// the names), and the players by traced units "p0" to "p15".
void TraceSingletons();
// Sets every renderer and subsystem hook to note its call ("R:..." for the
// renderer, "C:..." cameras, "L:..." level controller, "S:..." other
// subsystems). The renderer's pass modes come from `modes`.
struct PassModes {
  int32_t reflect = 0, shadow = 0, glare = 0, envMap = 0, softShadow = 0, edgeBuffer = 0, bufferView = 0;
  bool blinking = false, blinkToggle = false, cube = false;
};
PassModes& Modes();
void TraceHooks();

// A temporary game folder with its own log object (debug mode as asked), a
// draw context in which guarded passes draw, and a fresh engine object.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The start-up steps of the entry point that belong to the engine.
  void StartUp();
  void SetDebug(bool on) { log_->SetEnabled(on); }
  std::string ReadLog() const { return game_.Read(kLogFileName); }
  // The log's "Report: new ..." lines, in order.
  std::vector<std::string> CreationReports() const;

  TempGameFolder game_;
  std::unique_ptr<CStdUtils> log_;
  std::unique_ptr<ScopedDrawContext> draw_;
  std::unique_ptr<CEngine> engine_;
  std::vector<std::string> trace_;
  ScreenMetrics savedMetrics_;
};

inline size_t IndexOf(const std::vector<std::string>& trace, const std::string& entry, size_t from = 0) {
  auto it = std::find(trace.begin() + static_cast<std::ptrdiff_t>(std::min(from, trace.size())), trace.end(), entry);
  return it == trace.end() ? std::string::npos : static_cast<size_t>(it - trace.begin());
}

}  // namespace kelvo_test
