// The engine's frame: updates, the scene passes, the overlay, the loading
// frame and the input step.
#include <algorithm>

#include "core/Engine.h"
#include "core/EngineRendererHooks.h"
#include "core/EngineSubsystemHooks.h"
#include "core/FrameSteps.h"
#include "core/GameController.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "foundation/StdUtils.h"
#include "games/Player.h"
#include "online/UILogin.h"
#include "platform/input/KeyCodes.h"
#include "platform/sound/Listener.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "render/Bombs.h"
#include "render/Caption.h"
#include "render/Camera.h"
#include "render/CrashGlass.h"
#include "render/EMBMWater.h"
#include "render/LensFlare.h"
#include "render/LineParticles.h"
#include "render/ParticleEffects.h"
#include "render/RectangleShadow.h"
#include "render/SimpleMeshes.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTexts2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"
#include "render/SkyBox.h"
#include "render/TextureTextDebugger.h"
#include "render/TransitionController.h"
#include "render/TriangleParticles.h"
#include "render/WireBox.h"
#include "sound/AudioControler.h"
#include "sound/SoundController.h"
#include "ui/ErogeMessage.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"
#include "ui/ProgressBar.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"
#include "ui/WindowController.h"

namespace {

// The frame reaches player slots 0 to 14; slot 15 is never updated or drawn.
constexpr int kFramePlayerSlots = 15;

// Render-target kinds and the clear colour of the passes.
constexpr int32_t kTargetIntermediate = 1;
constexpr int32_t kTargetEdge = 4;
constexpr int32_t kTargetSoftShadow = 7;
// ARGB with a zero top byte: a pixel that nothing draws on keeps white colour and zero alpha.
constexpr uint32_t kWhiteNoAlpha = 0x00FFFFFF;

EngineRendererHooks& Renderer() { return g_EngineRendererHooks; }
EngineSubsystemHooks& Subsystems() { return g_EngineSubsystemHooks; }

int32_t Mode(int32_t (*query)()) { return query ? query() : 0; }
// A feature state: the hook when one is set, else the renderer's own state.
int32_t Feature(int32_t (*query)(), int32_t CBitmapControler::*state) {
  // A hook wins even when it answers 0. With neither a hook nor a renderer the feature counts as
  // off, so no pass that depends on it runs.
  if (query) return query();
  return g_pBitmapControler ? g_pBitmapControler->*state : 0;
}
int32_t ReflectMode() { return Feature(g_EngineRendererHooks.GetReflectMode, &CBitmapControler::m_ReflectState); }
int32_t ShadowMode() { return Feature(g_EngineRendererHooks.GetShadowMode, &CBitmapControler::m_ShadowState); }
int32_t GlareMode() { return Feature(g_EngineRendererHooks.GetGlareMode, &CBitmapControler::m_GlareState); }
int32_t EnvMapMode() { return Feature(g_EngineRendererHooks.GetEnvMapMode, &CBitmapControler::m_EnvMapState); }
int32_t SoftShadowMode() {
  return Feature(g_EngineRendererHooks.GetSoftShadowMode, &CBitmapControler::m_SoftShadowState);
}
int32_t EdgeBufferMode() {
  return Feature(g_EngineRendererHooks.GetEdgeBufferMode, &CBitmapControler::m_EdgeBufferState);
}
bool Ask(bool (*query)()) { return query && query(); }
void Call(void (*hook)()) {
  if (hook) hook();
}

// Null without an engine as well as without a current controller, so callers test it or pass it to
// the null-checking helpers below.
CGameController* Current() { return g_pEngine ? g_pEngine->m_pCurrentGameController : nullptr; }

// Each singleton may be missing while the engine is only partly built.
template <class T>
void Update(T* o) {
  if (o) o->Update();
}
template <class T>
void Render(T* o) {
  if (o) o->Render();
}
template <class T>
void Render2D(T* o) {
  if (o) o->Render2D();
}
template <class T>
void RenderAndUpdate(T* o) {
  if (o) o->RenderAndUpdate();
}
template <class T>
void RenderGlare(T* o) {
  if (o) o->RenderGlare();
}
template <class T>
void RenderShadowMap(T* o) {
  if (o) o->RenderShadowMap();
}
template <class T>
void RenderReflection(T* o) {
  if (o) o->RenderReflection();
}
template <class T>
void RenderDepthEdge(T* o) {
  if (o) o->RenderDepthEdge();
}

// Goes through the slots in ascending order and skips empty ones, so f can use its pointer without
// a test.
template <class F>
void ForPlayers(F&& f) {
  for (int i = 0; i < kFramePlayerSlots; ++i)
    if (g_pPlayers[i]) f(g_pPlayers[i]);
}

// The passes switch between this camera and the one of m_BGController, so a group of main-camera
// draws calls this again first.
void UpdateMainCamera() { Call(Subsystems().UpdateMainCamera); }

// The flag reaches only the hook. The renderer's own End3DScene takes no argument, so
// saveLastFrame has no effect on that path.
void End3DScene(int32_t saveLastFrame) {
  if (Renderer().End3DScene) {
    Renderer().End3DScene(saveLastFrame);
  } else if (g_pBitmapControler) {
    g_pBitmapControler->End3DScene();
  }
}

void SelectTarget(int32_t kind, int32_t clearColor, int32_t clearDepth, uint32_t color) {
  if (Renderer().SelectRenderTarget) Renderer().SelectRenderTarget(kind, clearColor, clearDepth, color);
}

// The cube faces in Direct3D order: the direction and the up vector.
struct CubeFace {
  d3dx::Vector3 direction;
  d3dx::Vector3 up;
};
// Indexed by the face number that also goes to BeginEnvironmentFace, so the order must stay. The
// two Y faces look along the usual up axis and need another up vector: face 2 looks along (0, 1,
// 0) with (0, 0, -1) as up.
const CubeFace kCubeFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
    {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}},
};

platform::sound::Vector3 ToSound(const d3dx::Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

// The state is tested before Update, so an object that dies in its own Update is still drawn once
// and is deleted on the next walk. The list owns its objects.
void WalkObjectList(std::vector<CObject*>& list, bool draw2D) {
  // A dead object is deleted when the walk reaches it, and the ones kept
  // move up in the same pass (one at a time, a burst of effects dying
  // together would cost a move of the whole tail each). Nothing looks into
  // these lists while they are walked; an object appended meanwhile is
  // walked too.
  size_t kept = 0;
  // The size is read again on each turn and entries are reached by index, because an Update that
  // appends can move the vector's storage, which would break an iterator.
  for (size_t i = 0; i < list.size(); ++i) {
    CObject* object = list[i];
    if (object->GetState() == OBJECT_DEAD) {
      delete object;
      continue;
    }
    object->Update();
    if (draw2D) {
      object->Render2D();
    } else {
      object->Render();
    }
    // kept never exceeds i, so this writes only to places already visited. With A, dead B and C, A
    // stays at 0, B is deleted, C moves from 2 to 1, and the resize leaves two entries.
    list[kept++] = object;
  }
  list.resize(kept);
}

// Runs in the glare pass, before the walk in DrawForeground updates these objects and removes the
// dead ones. RenderGlare must not append to the list, since the range loop holds iterators into
// it.
void RenderTemporaryObjectsGlare() {
  for (CObject* object : TemporaryObjectList) object->RenderGlare();
}

void ClearTemporaryObjects() {
  std::vector<CObject*> objects;
  // Taken out first, so the global list is already empty while the destructors run. An object
  // added by a destructor lands in the fresh list and is not touched by this loop.
  objects.swap(TemporaryObjectList);
  for (CObject* object : objects) delete object;
  if (g_pTriangleParticles) g_pTriangleParticles->Clear();
}

// Writes only the values that differ from the listener's own and returns whether there were any.
// The writes are deferred, so position, orientation and velocity change together at the commit.
bool UpdateListenerFromCamera(platform::sound::Listener& listener, CObject& camera) {
  using platform::sound::kApplyDeferred;
  bool written = false;
  const d3dx::Vector3* world = camera.GetWorldPosition();
  // A camera without a world position leaves orientation and velocity alone too.
  if (!world) return false;
  const platform::sound::Vector3 position = ToSound(*world);
  platform::sound::Vector3 old;
  // The old value is compared only after a successful read; when the read fails, the position is
  // not written either.
  if (listener.GetPosition(old) && !(old == position)) {
    listener.SetPosition(position, kApplyDeferred);
    written = true;
  }
  // Without a direction the old orientation stays, while position and velocity are still handled.
  if (const d3dx::Vector3* direction = camera.GetDirection()) {
    const platform::sound::Vector3 front = ToSound(*direction);
    const platform::sound::Vector3 top = ToSound(camera.m_UpVector);
    platform::sound::Vector3 oldFront, oldTop;
    // Front and top are set by one call, so a change in either writes both.
    if (listener.GetOrientation(oldFront, oldTop) && !(oldFront == front && oldTop == top)) {
      listener.SetOrientation(front, top, kApplyDeferred);
      written = true;
    }
  }
  // The listener is held at zero velocity, so a moving camera adds no Doppler shift of its own.
  const platform::sound::Vector3 still{0.0f, 0.0f, 0.0f};
  if (listener.GetVelocity(old) && !(old == still)) {
    listener.SetVelocity(still, kApplyDeferred);
    written = true;
  }
  if (written) listener.CommitDeferredSettings();
  return written;
}

// Returns the result of Present, or true when there is no renderer. Each End call names the step
// just before it, so a step that moves must take its End along.
bool CEngine::Frame() {
  using frame_steps::End;
  ++g_FrameCounter;
  Call(Renderer().Update);
  End("renderer update");
  Call(Subsystems().RunInterpreterFrame);
  End("interpreter");
  if (g_pBitmapControler) g_pBitmapControler->BeginScene();
  End("begin scene");
  UpdateFrame();
  End("cameras, loading jobs, listener");
  Call(Subsystems().UpdateLevelController);
  End("level controller");
  DrawScene();
  End("scene passes");
  RenderAndUpdate(g_pCrashGlass);
  if (g_pSimpleTextTextures2D) g_pSimpleTextTextures2D->DrawUnderGlare();
  End("crash glass, texts under glare");
  // What follows (live objects, overlay, statistics, cursor) is drawn after the 3D scene has
  // ended, so it stays out of the picture that the flag 1 asks to save for loading frames.
  End3DScene(1);
  End("end of 3D scene");
  WalkObjectList(LiveObjectList, true);
  End("live objects");
  DrawOverlay();
  End("overlay");
  Call(Renderer().DrawStats);
  End("statistics");
  if (g_pMouseCursor) {
    g_pMouseCursor->Update();
    g_pMouseCursor->Render2D();
  }
  End("mouse cursor");
  // The steps above check for themselves what they need, so a frame without a renderer still runs
  // its updates.
  if (!g_pBitmapControler) return true;
  g_pBitmapControler->EndScene();
  End("end scene");
  const bool presented = g_pBitmapControler->Present();
  End("present");
  return presented;
}

void CEngine::UpdateFrame() {
  // Zeroed before the level controller and the scene passes, so what those count belongs to this
  // frame alone.
  std::fill(std::begin(g_FrameStatistics), std::end(g_FrameStatistics), 0);
  // While the renderer blinks, the cameras move only on frames of the toggle.
  if (!Ask(Renderer().IsBlinking) || Ask(Renderer().GetBlinkToggle)) Call(Subsystems().UpdateSceneCameras);
  // Outside the blink test: the main camera is updated even on frames where the scene cameras hold
  // still.
  UpdateMainCamera();
  Call(Subsystems().PollLoadingQueue);
  if (!g_pAudioControler) return;
  platform::sound::Listener* listener = g_pAudioControler->GetListener();
  // Read after both camera updates, so the listener follows the camera's place in this frame.
  CObject* camera = CurrentCamera;
  if (listener && camera) UpdateListenerFromCamera(*listener, *camera);
}

// The objects of step 1 are updated before any pass draws them, so the passes agree on their
// state. The feature buffers come next, then the main scene, and the compositions after it.
void CEngine::DrawScene() {
  // Taken once for all the passes here, while DrawWorld and DrawForeground ask again. The
  // controller must therefore stay alive until this method returns, even if an update makes
  // another one current.
  CGameController* gc = Current();

  // 1. Updates.
  Update(g_pEMBMWater);
  Update(g_pBG);
  Update(g_pSimpleTextures);
  Update(g_pActors);
  Update(g_pBGActors);
  Update(g_pStatusWindow);
  ForPlayers([](CPlayer* p) { p->Update(); });
  Update(gc);
  Update(g_pWireBox);
  m_BGController.Update();
  Update(g_pBGLoop);
  Update(g_pLensFlare);
  Update(g_pTriangleParticles);

  // 2. Reflection.
  if (ReflectMode() == 1) {
    // Changes the back colour as well as the target, so it must stay paired with
    // EndReflectionPass.
    Call(Renderer().BeginReflectionPass);
    if (g_pSkyBox) g_pSkyBox->RenderWithMode(4);
    ForPlayers([](CPlayer* p) { p->RenderReflection(); });
    RenderReflection(g_pActors);
    Call(Renderer().EndReflectionPass);
  }

  // 3. Shadow map.
  if (ShadowMode() == 2) {
    // The shadow map is drawn from the light's point of view, so its camera is prepared before the
    // target is selected and anything is drawn.
    Call(Subsystems().PrepareLightCamera);
    Call(Renderer().BeginShadowMapPass);
    RenderShadowMap(gc);
    ForPlayers([](CPlayer* p) { p->RenderShadowMap(); });
    RenderShadowMap(g_pActors);
    RenderShadowMap(g_pStatusWindow);
  }

  // 4. Glare sources.
  if (GlareMode() == 1) {
    Call(Renderer().BeginGlarePass);
    // The shadow-map pass may have left the light's camera in place, so the main camera is set
    // again before the glare sources are drawn.
    UpdateMainCamera();
    RenderGlare(gc);
    ForPlayers([](CPlayer* p) { p->RenderGlare(); });
    RenderGlare(g_pActors);
    RenderGlare(g_pBGActors);
    RenderGlare(g_pStatusWindow);
    RenderGlare(g_pTriangleParticles);
    RenderTemporaryObjectsGlare();
    // The lens flare and the background loop take m_BGController's camera here, as they do in the
    // main scene. The draws above need the main camera, so they cannot move below this line.
    m_BGController.UpdateCamera();
    RenderGlare(g_pLensFlare);
    RenderGlare(g_pBGLoop);
    RenderGlare(g_pSimpleTextTextures2D);
  }

  // 5. Environment map.
  if (m_RenderPermissions.dynamicEnvMap && EnvMapMode() == 2) RenderEnvironmentMap();

  // 6. Soft shadow.
  if (SoftShadowMode() == 1) {
    SelectTarget(kTargetSoftShadow, 1, 1, kWhiteNoAlpha);
    m_BGController.UpdateCamera();
    if (g_pBGLoop) g_pBGLoop->RenderSoftShadow();
  }

  // 7. Main scene.
  SelectTarget(kTargetIntermediate, 0, 0, 0);
  UpdateMainCamera();
  if (g_pSkyBox) g_pSkyBox->RenderWithMode(1);
  // The sky box is drawn with the main camera and the world with this one, hence the switch
  // between them.
  m_BGController.UpdateCamera();
  DrawWorld();
  if (g_pBGLoop) g_pBGLoop->RenderAfterWorld();
  // Clears depth but not colour: the world stays visible, yet it can no longer hide the foreground
  // drawn next. With m_ClearZ off, both are tested against the same depth.
  if (m_ClearZ && Renderer().Clear) Renderer().Clear(0, 1, -1);
  UpdateMainCamera();
  DrawForeground();

  // 8. Depth edge.
  if (EdgeBufferMode() == 3) {
    SelectTarget(kTargetEdge, 1, 1, kWhiteNoAlpha);
    UpdateMainCamera();
    RenderDepthEdge(g_pBGLoop);
    ForPlayers([](CPlayer* p) { p->RenderDepthEdge(); });
    RenderDepthEdge(g_pActors);
    RenderDepthEdge(gc);
    RenderDepthEdge(g_pStatusWindow);
  }

  // 9. Compositions; each does nothing unless its mode is on.
  Call(Renderer().ComposeEdge);
  Call(Renderer().ComposeSoftShadow);

  // 10. Late objects, into the intermediate target.
  RenderAndUpdate(g_pSimpleTextures2DBack);
  if (gc) gc->RenderExtra();
  if (g_pParticleEffects) {
    g_pParticleEffects->Update();
    g_pParticleEffects->Render();
  }
  // Only drawn here, since step 1 has already updated them; the particle effects just above do
  // both at this point.
  Render(g_pTriangleParticles);
  RenderAndUpdate(g_pLineParticles);
  RenderAndUpdate(g_pRectangleShadow);
  Render2D(gc);
  RenderAndUpdate(g_pBombs);
  RenderAndUpdate(g_pSoundController);
}

// Uses the camera its caller has set. RenderEnvironmentMap repeats this list of draws itself, so a
// draw added here must be added there too if the environment map should show it.
void CEngine::DrawWorld() {
  Render(g_pBGLoop);
  if (CGameController* gc = Current()) gc->RenderWorld();
  Render(g_pBGActors);
  Call(Subsystems().RenderLevelController);
  Render(g_pLensFlare);
  if (g_pBGActors) g_pBGActors->RenderExtra();
}

void CEngine::DrawForeground() {
  CGameController* gc = Current();
  Render(g_pWireBox);
  // Set again so that a camera left behind by the wire box does not reach the actors and players.
  UpdateMainCamera();
  Render(g_pActors);
  Render(gc);
  ForPlayers([](CPlayer* p) { p->Render(); });
  Render(g_pStatusWindow);
  Render(g_pEMBMWater);
  Render(g_pBG);
  Render(g_pSimpleTextures);
  // This walk updates the temporary objects as well as drawing them, so a second call of
  // DrawForeground in one frame would advance them twice.
  WalkObjectList(TemporaryObjectList, false);
}

// Draws the world six times from one position, turning the camera to a new face each time. Nothing
// is updated in the loop, so the six faces show the same moment.
void CEngine::RenderEnvironmentMap() {
  if (Subsystems().BeginEnvironmentCamera) Subsystems().BeginEnvironmentCamera(m_EnvironmentMapCameraPosition);
  for (int32_t face = 0; face < 6; ++face) {
    if (Renderer().BeginEnvironmentFace) Renderer().BeginEnvironmentFace(face);
    if (Subsystems().AimEnvironmentCamera)
      Subsystems().AimEnvironmentCamera(kCubeFaces[face].direction, kCubeFaces[face].up);
    if (g_pBGLoop) {
      // The main scene does this the other way round: there RenderAfterWorld follows DrawWorld.
      g_pBGLoop->RenderAfterWorld();
      g_pBGLoop->Render();
    }
    // The rest of the world pass.
    if (CGameController* gc = Current()) gc->RenderWorld();
    Render(g_pBGActors);
    Call(Subsystems().RenderLevelController);
    Render(g_pLensFlare);
    if (g_pBGActors) g_pBGActors->RenderExtra();
  }
  Call(Renderer().PopRenderTarget);
  Call(Subsystems().EndEnvironmentCamera);
}

// Later calls land on top of earlier ones, so the order of the steps is the layering. The objects
// of step 4 that step 6 updates are drawn in 2D before that update.
void CEngine::DrawOverlay() {
  // 1-2.
  m_BGController.UpdateCamera();
  Render2D(g_pLensFlare);
  // The lens flare was drawn with m_BGController's camera; what follows needs the main one.
  UpdateMainCamera();
  Call(Subsystems().RenderLevelController2D);
  Render2D(g_pStatusWindow);
  // 3.
  if (g_pBalloon) {
    g_pBalloon->Update();
    g_pBalloon->Render2D();
  }
  // 4.
  Render2D(g_pSimpleTexts2D);
  Render2D(g_pSimpleTextTextures2D);
  Render2D(g_pSelector);
  Render2D(g_pTransitionController);
  Render2D(g_pTextureTextDebugger);
  Render2D(g_pCaption);
  // 5.
  RenderAndUpdate(g_pErogeMessage);
  RenderAndUpdate(g_pWindowController);
  RenderAndUpdate(g_pSimpleTextures2DFront);
  // 6.
  Update(g_pSimpleTexts2D);
  Render(g_pSimpleTexts2D);
  Update(g_pSimpleTextTextures2D);
  Update(g_pSelector);
  Render(g_pSelector);
  Update(g_pTransitionController);
  Render(g_pTransitionController);
  Update(g_pProgressBar);
  Render(g_pProgressBar);
  Update(g_pCaption);
  Render(g_pCaption);
  // 7.
  if (g_pUILogin) {
    g_pUILogin->Update();
    g_pUILogin->PollRequest();
    g_pUILogin->Render2D();
  }
  // 8.
  Update(g_pUISystemDialog);
  Render2D(g_pUISystemDialog);
  // 9. Buffer views for debugging, each only while its feature is on.
  const int32_t view = Mode(Renderer().GetBufferViewMode);
  // Views 5 to 7 pass without a test here. Views 2 to 4 need their feature in the mode that fills
  // the buffer, so view 2 needs ShadowMode() to be 2. View 1 takes any environment mode but 0 and
  // also needs the cube to exist.
  bool shown = false;
  switch (view) {
    case 5:
    case 6:
    case 7:
      shown = true;
      break;
    case 1:
      shown = EnvMapMode() != 0 && Ask(Renderer().HasEnvironmentCube);
      break;
    case 2:
      shown = ShadowMode() == 2;
      break;
    case 3:
      shown = ReflectMode() == 1;
      break;
    case 4:
      shown = GlareMode() == 1;
      break;
    default:
      break;
  }
  if (shown && Renderer().DrawBufferView) Renderer().DrawBufferView(view);
  // 10. The players' gauges.
  ForPlayers([](CPlayer* p) { p->Render2D(); });
}

// Draws one loading frame: the saved picture, the bar on top, then present. It runs no scene
// update and no input step, so a load in progress can call it between files.
void Draw_2() {
  CStdUtils& log = GetStdUtils();
  ++g_FrameCounter;
  log.BeginPeriod("Draw_2()::BeginScene()");
  if (g_pBitmapControler) g_pBitmapControler->BeginScene();
  log.EndPeriod("Draw_2()::BeginScene()");
  // The last drawn picture stays on screen under the bar.
  log.BeginPeriod("Draw_2()::StretchRect");
  if (Renderer().StretchLastFrame)
    Renderer().StretchLastFrame(g_ScreenMetrics.renderWidth, g_ScreenMetrics.renderHeight);
  log.EndPeriod("Draw_2()::StretchRect");
  log.BeginPeriod("Draw_2()::ProgressBar::Update");
  if (g_pProgressBar) {
    g_pProgressBar->Update();
    g_pProgressBar->Render();
  }
  log.EndPeriod("Draw_2()::ProgressBar::Update");
  log.BeginPeriod("Draw_2()::End3DScene");
  // The flag 0 asks for no saving. Otherwise the bar would become part of the picture that the
  // next loading frame stretches.
  End3DScene(0);
  log.EndPeriod("Draw_2()::End3DScene");
  log.BeginPeriod("Draw_2()::EndScene");
  if (g_pBitmapControler) g_pBitmapControler->EndScene();
  log.EndPeriod("Draw_2()::EndScene");
  log.BeginPeriod("Draw_2()::Present");
  if (g_pBitmapControler) g_pBitmapControler->Present();
  log.EndPeriod("Draw_2()::Present");
}

// Without an input controller nothing happens, and m_RightCtrl keeps its last value.
void CEngine::ProcessInput() {
  if (!g_pInputController) return;
  CInputController& input = *g_pInputController;
  // Comes first, so that the controller and the key query below see the input of this frame.
  input.Update();
  // While a modal is on the stack the game controller gets no input; the right control key is
  // still recorded.
  if (input.IsModalStackEmpty()) {
    if (CGameController* gc = Current()) gc->OnInput(&input);
  }
  m_RightCtrl = input.IsKeyDown(platform::input::kKeyRightControl) ? 1 : 0;
}

// Turns Alt with Return into a screen mode statement. Either key alone leaves the input untouched
// for other readers.
void CEngine::TakeWindowKeys(CInputController& input) {
  using namespace platform::input;
  const bool alt = input.IsKeyDown(kKeyLeftAlt) || input.IsKeyDown(kKeyRightAlt);
  if (!alt || !input.IsKeyPushed(kKeyReturn)) return;
  // Consumed even when there is no g_pSceneAssembleror to run the statement, so this Return does
  // not also act as an ordinary key press.
  input.ConsumeKey(kKeyReturn);
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement("Renderer.SetScreenMode,-1", nullptr, nullptr);
}
