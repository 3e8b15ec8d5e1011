// Drawing 200 actors per frame (each a 512-triangle grid mesh, culled
// against the camera, in a draw mode with its states, constants and state
// reset) against the same meshes drawn directly through the mesh object
// with a world transform each, in one run on one headless GL device, the
// two sides alternating after a warm-up. The ratio is the figure to watch.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_ActorDraw [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/d3dx/MeshLoader.h"
#include "platform/gfx/gl/GlApi.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/SimpleMesh.h"
#include "render/SimpleMeshes.h"
#include "resources/Mesh.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

constexpr int kActors = 200;
constexpr int kSize = 256;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

d3dx::Vector3 PlaceOf(int i) {
  return d3dx::Vector3(static_cast<float>(i % 20) * 2.0f - 20.0f, static_cast<float>(i / 20) * 2.0f - 10.0f, 40.0f);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  CStdUtils log;
  CRenderContext context;
  g_pRenderContext = &context;
  context.m_BackgroundDraw = true;
  platform::window::Window window;
  if (!window.Create("actor bench", 0, 0, kSize, kSize, false, true)) return 1;
  CBitmapControler renderer;
  g_pBitmapControler = &renderer;
  if (!renderer.Initialize(&window, kSize, kSize, false, false)) return 1;
  gfx::Device* device = renderer.GetDevice();

  // One mesh of 16 x 16 quads, prepared as a mesh resource is.
  xtest::XWriter w(false);
  xtest::WriteGrid(w, 16, 16);
  const std::string file = w.File();
  CMesh mesh;
  mesh.SetPath("bench\\grid", "");
  d3dx::LoadMeshFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, device, nullptr, nullptr, nullptr,
                              &mesh.m_pMesh, nullptr);
  if (!mesh.m_pMesh) return 1;
  gfx::Material white;
  white.diffuse = white.ambient = {1, 1, 1, 1};
  mesh.m_Materials = {white};
  mesh.m_DiffuseTextures = {nullptr};
  mesh.m_NormalTextures = {nullptr};
  mesh.m_MaterialCount = 1;
  mesh.PrepareMesh(mesh.m_pMesh, nullptr, 0);

  CCamera camera;
  camera.Reset();
  camera.UpdateView();
  CurrentCamera = &camera;
  CSimpleMeshes actors;
  for (int i = 0; i < kActors; ++i) {
    CSimpleMesh* a = actors.Create("a" + std::to_string(i), PlaceOf(i), d3dx::Vector3(0, 0, 1), &mesh);
    a->m_ShaderKind = 2;  // a mode without shaders of its own, as the direct draw has none
  }

  auto run = [&](auto frame) {
    device->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0, 1.0f, 0);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) frame();
    glFinish();
    return Seconds(start, std::chrono::steady_clock::now());
  };
  auto actorFrame = [&] { actors.Render(); };
  auto directFrame = [&] {
    for (int i = 0; i < kActors; ++i) {
      const d3dx::Vector3 p = PlaceOf(i);
      device->SetTransform(gfx::TransformState::World, d3dx::MatrixTranslation(p.x, p.y, p.z));
      mesh.m_pMesh->DrawSubset(0);
    }
  };
  // A warm-up of each side (shaders made, buffers grown), then the sides
  // alternate round by round; the best round of each counts.
  run(actorFrame);
  run(directFrame);
  double actorTime = 1e30, directTime = 1e30;
  for (int round = 0; round < 5; ++round) {
    actorTime = std::min(actorTime, run(actorFrame));
    directTime = std::min(directTime, run(directFrame));
  }
  std::printf("%d frames of %d actors (%u triangles each)\n", frames, kActors, mesh.m_pMesh->GetNumFaces());
  std::printf("actors: %.3f ms/frame\n", actorTime * 1000.0 / frames);
  std::printf("direct: %.3f ms/frame\n", directTime * 1000.0 / frames);
  std::printf("ratio:  %.2f\n", directTime > 0 ? actorTime / directTime : 0.0);
  actors.Clear();
  mesh.Unload();
  CurrentCamera = nullptr;
  g_pBitmapControler = nullptr;
  g_pRenderContext = nullptr;
  return 0;
}
