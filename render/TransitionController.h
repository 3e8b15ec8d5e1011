#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/OwnedList.h"
#include "render/Transition.h"

class CCommandTable;

// The running screen transitions and the two lists of texture names that a
// fade-out without a name of its own picks its picture and its logo from.
// The overlay draws it in 2D and updates it once a frame.
class CTransitionController : public CObject {
 public:
  CTransitionController();
  ~CTransitionController() override;

  // Each running transition updated once; the dead ones deleted.
  void OnUpdate() override;
  // Each running transition's guarded 2D draw, in start order.
  void Draw2D() override;

  // A fade-out: the named picture and logo, or with no name (or "random")
  // one picked at random from each list. f1 is stored and not used; f2 to
  // f4 are the fill colour.
  CTransition* StartFadeOut(const char* name, int32_t delay, int32_t life, int32_t fade, float f1, float f2,
                            float f3, float f4);
  CTransition* StartGreenNoise(int32_t delay, int32_t life, int32_t fade);
  void Clear();

  void AddFadeOutTexture(const char* name);
  void ClearFadeOutTextures();
  void AddFadeOutLogoTexture(const char* name);
  void ClearFadeOutLogoTextures();

  const OwnedList<CTransition>& Transitions() const { return m_Transitions; }
  const std::vector<std::string>& PictureNames() const { return m_PictureNames; }
  const std::vector<std::string>& LogoNames() const { return m_LogoNames; }

  // A random entry of a list (index below its size); null for an empty one.
  static const std::string* PickName(const std::vector<std::string>& names);

 private:
  std::vector<std::string> m_LogoNames;
  std::vector<std::string> m_PictureNames;
  OwnedList<CTransition> m_Transitions;
};

// The one instance, created and deleted by the engine object.
extern CTransitionController* g_pTransitionController;

// The "Transition" rows.
void RegisterTransitionCommands(CCommandTable& table);
