// Every row of the system, renderer, parameter and camera families run with
// no arguments and none of the objects it drives: none is "Invalid
// Command", none fails, and only the rows whose arguments are reported
// reads write their getters' reports, one for each missing argument.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/SimpleMeshes.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/core/CommandRowList.h"

namespace {

using assembleror_test::InterpreterTest;

using Reports = std::map<std::string, std::vector<std::string>>;

constexpr const char* kInt = "GetValueInt - Invalid ID";
constexpr const char* kFloat = "GetValueFloat - Invalid ID";
constexpr const char* kText = "GetValue - Invalid ID";

class CommandRowDefaultsTest : public InterpreterTest {
 protected:
  void RunArea(const char* area, const Reports& reported) {
    size_t rows = 0;
    for (const CommandRowEntry& row : kCommandRows) {
      if (std::string(row.area) != area) continue;
      ++rows;
      const auto it = reported.find(row.path);
      const std::vector<std::string> expected = it == reported.end() ? std::vector<std::string>() : it->second;
      EXPECT_EQ(ReportsOf(row.path), expected) << row.path;
    }
    EXPECT_GT(rows, 0u);
    for (const auto& r : reported) EXPECT_TRUE(Listed(r.first, area)) << r.first;
  }

 private:
  static bool Listed(const std::string& path, const char* area) {
    for (const CommandRowEntry& row : kCommandRows)
      if (path == row.path && std::string(row.area) == area) return true;
    return false;
  }
};

TEST_F(CommandRowDefaultsTest, SystemLevelScriptAndConsoleRows) {
  RunArea("system", {
                        {"System.SetExternalResource", {kText, kText}},
                        {"System.SetLanguage", {kInt}},
                        {"System.SetHomeLevelName", {kText}},
                        {"System.RPCServer.SetHostName", {kText}},
                        {"System.RPCServer.SetPort", {kInt}},
                        {"System.RPCServer.SetURI", {kText}},
                    });
}

TEST_F(CommandRowDefaultsTest, RendererRows) {
  RunArea("renderer", {
                          {"Renderer.SetEdgeDrawingMode", {kInt}},
                          {"Renderer.SetEdgeBufferMode", {kInt}},
                          {"Renderer.SetSoftShadowMode", {kInt}},
                          {"Renderer.SetEdgeColor", {kFloat, kFloat, kFloat, kFloat}},
                      });
}

TEST_F(CommandRowDefaultsTest, ParameterRows) { RunArea("parameter", {}); }

// Without cameras, light or actor lists nothing is read that would report;
// with the cameras and empty actor lists, an actor row for a name no actor
// has reads nothing either (an actor's motion is read once it is found),
// and nothing is added.
TEST_F(CommandRowDefaultsTest, CameraLightAndActorRows) {
  RunArea("camera", {});

  CCamera camera, fakeCamera;
  CSimpleMeshes actors, bgActors;
  CCamera* cameras[2] = {g_pMainCamera, g_pBackgroundCamera};
  CSimpleMeshes* lists[2] = {g_pActors, g_pBGActors};
  g_pMainCamera = &camera, g_pBackgroundCamera = &fakeCamera;
  g_pActors = &actors, g_pBGActors = &bgActors;
  for (const CommandRowEntry& row : kCommandRows) {
    if (std::string(row.area) != "camera") continue;
    // The camera itself refuses a field of view of 0.
    const bool lens = std::string(row.path).find(".SetAngleOfView") != std::string::npos;
    const std::vector<std::string> expected =
        lens ? std::vector<std::string>{"CCamera::SetAngleOfView - Invalid Field of View"} : std::vector<std::string>();
    EXPECT_EQ(ReportsOf(std::string(row.path) + ",nobody,nomesh"), expected) << row.path;
  }
  EXPECT_TRUE(actors.Actors().empty());
  EXPECT_TRUE(bgActors.Actors().empty());
  g_pMainCamera = cameras[0], g_pBackgroundCamera = cameras[1];
  g_pActors = lists[0], g_pBGActors = lists[1];
}

}  // namespace
