#include "core/GameController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Engine.h"
#include "tests/core/ObjectTestSupport.h"

namespace {

using kelvo_test::ScopedDrawContext;

// A child that writes its name into a log when it is deleted.
class LoggedChild : public CObject {
 public:
  LoggedChild(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  ~LoggedChild() override { log_.push_back(name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class WorldDrawingController : public CGameController {
 public:
  int worldDraws = 0;
  int updates = 0;
  void DrawWorld() override { ++worldDraws; }
  void OnUpdate() override {
    ++updates;
    CGameController::OnUpdate();
  }
};

void Fill(CGameController& gc, std::vector<std::string>& log) {
  CGameController::ObjectList* lists[] = {&gc.m_ObjectList1, &gc.m_ObjectList2, &gc.m_ObjectList3,
                                          &gc.m_ObjectList4, &gc.m_ObjectList5};
  for (int l = 0; l < 5; ++l)
    for (int i = 0; i < 2; ++i)
      lists[l]->push_back(new LoggedChild(log, std::to_string(l + 1) + "." + std::to_string(i)));
}

TEST(GameController, ResetDeletesTheFirstFourListsInTheirOrder) {
  std::vector<std::string> log;
  CGameController gc;
  Fill(gc, log);
  gc.m_Position = {5, 5, 5};
  gc.Kill();
  gc.Reset();
  EXPECT_EQ(log, (std::vector<std::string>{"1.0", "1.1", "3.0", "3.1", "2.0", "2.1", "4.0", "4.1"}));
  EXPECT_TRUE(gc.m_ObjectList1.empty() && gc.m_ObjectList2.empty() && gc.m_ObjectList3.empty() &&
              gc.m_ObjectList4.empty());
  // The object reset ran first; the fifth list keeps its objects.
  EXPECT_EQ(gc.m_Position, d3dx::Vector3());
  EXPECT_EQ(gc.m_Age, -1);
  ASSERT_EQ(gc.m_ObjectList5.size(), 2u);
  for (CObject* o : gc.m_ObjectList5) delete o;
  gc.m_ObjectList5.clear();
}

TEST(GameController, DestructionDeletesNoChild) {
  std::vector<std::string> log;
  LoggedChild child(log, "kept");
  {
    CGameController gc;
    gc.m_ObjectList1.push_back(&child);
  }
  EXPECT_TRUE(log.empty());
}

TEST(GameController, SelectionProtocol) {
  CEngine engine;
  std::vector<std::string> log;
  CGameController a, b;
  EXPECT_EQ(GetCurrentGameController(), nullptr);

  // Selecting resets and revives, also the controller that is current.
  Fill(a, log);
  a.Kill();
  SelectGameController(&a);
  EXPECT_EQ(GetCurrentGameController(), &a);
  EXPECT_EQ(engine.m_pCurrentGameController, &a);
  EXPECT_EQ(a.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(log.size(), 8u);
  a.m_ObjectList2.push_back(new LoggedChild(log, "a again"));
  SelectGameController(&a);
  EXPECT_EQ(log.back(), "a again");

  // Another controller leaves the former one alive with its children, until
  // the former is selected again.
  a.m_ObjectList3.push_back(new LoggedChild(log, "a kept"));
  SelectGameController(&b);
  EXPECT_EQ(GetCurrentGameController(), &b);
  EXPECT_EQ(a.GetState(), OBJECT_ALIVE);
  EXPECT_EQ(a.m_ObjectList3.size(), 1u);
  SelectGameController(&a);
  EXPECT_EQ(log.back(), "a kept");
  EXPECT_TRUE(a.m_ObjectList3.empty());

  // No controller named: none current, the last one left untouched.
  SelectGameController(nullptr);
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  EXPECT_EQ(a.GetState(), OBJECT_ALIVE);

  // The level reset kills the current one and leaves none; the killed one
  // keeps its children until it is selected again.
  SelectGameController(&b);
  b.m_ObjectList4.push_back(new LoggedChild(log, "b kept"));
  ReleaseGameController();
  EXPECT_EQ(GetCurrentGameController(), nullptr);
  EXPECT_EQ(b.GetState(), OBJECT_DEAD);
  EXPECT_EQ(b.m_ObjectList4.size(), 1u);
  ReleaseGameController();  // nothing current: nothing happens
  SelectGameController(&b);
  EXPECT_EQ(log.back(), "b kept");

  for (CObject* o : a.m_ObjectList5) delete o;
  a.m_ObjectList5.clear();
}

TEST(GameController, WorldPassGuard) {
  ScopedDrawContext draw;
  WorldDrawingController gc;
  gc.RenderWorld();
  EXPECT_EQ(gc.worldDraws, 1);

  // In the background without background drawing: no world, still updated.
  ScopedDrawContext::Foreground() = false;
  gc.RenderWorld();
  gc.Update();
  EXPECT_EQ(gc.worldDraws, 1);
  EXPECT_EQ(gc.updates, 1);
  draw.Context().m_BackgroundDraw = true;
  gc.RenderWorld();
  EXPECT_EQ(gc.worldDraws, 2);

  // A dead controller draws nothing even when called; nor on a late frame.
  gc.Kill();
  gc.RenderWorld();
  gc.Revive();
  draw.Context().m_LateFrame = true;
  gc.RenderWorld();
  EXPECT_EQ(gc.worldDraws, 2);
}

}  // namespace
