/*
 * Starts, updates, draws and drops the full-screen transitions, and binds them to script commands.
 * A command handler reads its arguments and calls the controller through the global pointer. The
 * two Start methods build an effect, set its timing and hand it to the owned list, where OnUpdate
 * advances it and deletes it once dead. The two name lists are read at the moment a fade-out
 * without its own name starts, so they have to be filled before that.
 */
#include "render/TransitionController.h"

#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/Random.h"
#include "render/FadeOut.h"
#include "render/GreenNoise.h"

CTransitionController* g_pTransitionController = nullptr;

CTransitionController::CTransitionController() = default;

CTransitionController::~CTransitionController() { Clear(); }

void CTransitionController::OnUpdate() {
  CObject::OnUpdate();
  m_Transitions.UpdateAndReap();
}

void CTransitionController::Draw2D() {
  for (CTransition* t : m_Transitions) t->Render2D();
}

// The result points into the list itself, so it is good only until that list is changed.
const std::string* CTransitionController::PickName(const std::vector<std::string>& names) {
  if (names.empty()) return nullptr;
  const int32_t last = static_cast<int32_t>(names.size()) - 1;
  // GetInt(n) can give n itself: the size is never an index.
  int32_t index = EngineRandom.GetInt(static_cast<int32_t>(names.size()));
  // With three names last is 2, so a draw of 3 becomes 2 and the last name takes the extra value.
  if (index > last) index = last;
  if (index < 0) index = 0;
  return &names[static_cast<size_t>(index)];
}

CTransition* CTransitionController::StartFadeOut(const char* name, int32_t delay, int32_t life, int32_t fade,
                                                 float f1, float f2, float f3, float f4) {
  auto* fadeOut = new CFadeOut;
  // Null, an empty string and exactly "random" ask for a random pick. strcmp heeds case, so
  // "Random" would be loaded as a name.
  const bool named = name && *name && std::strcmp(name, "random") != 0;
  if (named) {
    CFadeOut::LoadPicture(*fadeOut->m_pPicture, name);
    CFadeOut::LoadPicture(*fadeOut->m_pLogo, name);
  } else {
    // The two picks are independent, so entry 0 of one list can appear with entry 2 of the other.
    // An empty list gives null and its load is skipped.
    if (const std::string* picture = PickName(m_PictureNames)) CFadeOut::LoadPicture(*fadeOut->m_pPicture, *picture);
    if (const std::string* logo = PickName(m_LogoNames)) CFadeOut::LoadPicture(*fadeOut->m_pLogo, *logo);
  }
  fadeOut->m_LifeLength = life;
  fadeOut->m_FadeLength = fade;
  fadeOut->Delay(delay);
  fadeOut->m_Value = f1;
  fadeOut->m_Red = f2;
  fadeOut->m_Green = f3;
  fadeOut->m_Blue = f4;
  // The list owns the effect from here on; the returned pointer dangles once the effect is reaped
  // or Clear runs.
  return m_Transitions.Add(fadeOut);
}

CTransition* CTransitionController::StartGreenNoise(int32_t delay, int32_t life, int32_t fade) {
  auto* noise = new CGreenNoise;
  noise->m_LifeLength = life;
  noise->m_FadeLength = fade;
  noise->Delay(delay);
  return m_Transitions.Add(noise);
}

void CTransitionController::Clear() { m_Transitions.Clear(); }

// A std::string must not be built from null, so null is stored as an empty name. It still counts
// as an entry that PickName can return.
void CTransitionController::AddFadeOutTexture(const char* name) { m_PictureNames.emplace_back(name ? name : ""); }
void CTransitionController::ClearFadeOutTextures() { m_PictureNames.clear(); }
void CTransitionController::AddFadeOutLogoTexture(const char* name) { m_LogoNames.emplace_back(name ? name : ""); }
void CTransitionController::ClearFadeOutLogoTextures() { m_LogoNames.clear(); }

// ---------------------------------------------------------------------------
// Commands "Transition" (counts in frames)

namespace {

// Read anew by each command, so the handlers can be registered before the controller exists; while
// the pointer is null they do nothing.
CTransitionController* Controller() { return g_pTransitionController; }

// delay, life, fade; four values read and not used.
void NoiseStart(const CommandStatement& s) {
  const int32_t delay = s.Int(1), life = s.Int(2), fade = s.Int(3);
  for (size_t n = 4; n <= 7; ++n) {
    [[maybe_unused]] const float unused = s.Float(n);
  }
  if (CTransitionController* c = Controller()) c->StartGreenNoise(delay, life, fade);
}

// name (or "random"), delay, life, fade, f1 to f4.
void FadeoutStart(const CommandStatement& s) {
  if (CTransitionController* c = Controller())
    c->StartFadeOut(s.Text(1), s.Int(2), s.Int(3), s.Int(4), s.Float(5), s.Float(6), s.Float(7), s.Float(8));
}

void PictureAdd(const CommandStatement& s) {
  if (CTransitionController* c = Controller()) c->AddFadeOutTexture(s.Text(1));
}
void PictureClear(const CommandStatement&) {
  if (CTransitionController* c = Controller()) c->ClearFadeOutTextures();
}
void LogoAdd(const CommandStatement& s) {
  if (CTransitionController* c = Controller()) c->AddFadeOutLogoTexture(s.Text(1));
}
void LogoClear(const CommandStatement&) {
  if (CTransitionController* c = Controller()) c->ClearFadeOutLogoTextures();
}
// Drops the running transitions but leaves both name lists as they are.
void ClearAll(const CommandStatement&) {
  if (CTransitionController* c = Controller()) c->Clear();
}

}  // namespace

void RegisterTransitionCommands(CCommandTable& table) {
  table.AddGroup(9, "Transition")
      .Add("Noise.Start", NoiseStart)
      .Add("Fadeout.Start", FadeoutStart)
      .Add("FadeoutTextureID.Add", PictureAdd)
      .Add("FadeoutTextureID.Clear", PictureClear)
      .Add("FadeoutLogoTextureID.Add", LogoAdd)
      .Add("FadeoutLogoTextureID.Clear", LogoClear)
      .Add("Clear", ClearAll);
}
