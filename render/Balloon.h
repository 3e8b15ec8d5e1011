#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Object.h"
#include "core/OwnedList.h"
#include "render/BalloonElement.h"
#include "render/BalloonStyle.h"

class CCommandTable;
class CTexture;

// The speech balloons on the overlay: frames drawn from named styles, and
// all their text typed into one screen-sized text texture that the layer
// owns and draws over every frame. Dead (nothing updated or drawn) until
// shown; hiding it removes every balloon.
class CBalloon : public CObject {
 public:
  static constexpr int32_t kTextureSize = 1024;

  CBalloon();
  ~CBalloon() override;

  // Loads the text texture unless it has an image.
  virtual void LoadTextTexture();
  virtual void UnloadTextTexture();
  virtual CBalloonElement* AddBalloon(int32_t x, int32_t y, const char* styleName, const char* text);
  // frames not 0: every balloon goes when the countdown runs out; 0: every
  // balloon goes now and the text texture is cleared.
  virtual void ClearAfter(int32_t frames);

  void Revive() override;
  void Kill() override;
  void OnUpdate() override;
  void Draw2D() override;

  // A name registered again gets the new style; balloons still showing
  // the old one keep it.
  void RegisterStyle(const char* name, CTexture* frame, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     bool centred);
  void UnregisterStyles();
  std::shared_ptr<BalloonStyle> FindStyle(const char* name) const;

  CTexture* GetTextTexture() const { return m_pTextTexture.get(); }
  const OwnedList<CBalloonElement>& Elements() const { return m_Elements; }
  int32_t ClearTimer() const { return m_ClearTimer; }
  size_t StyleCount() const { return m_Styles.size(); }

 private:
  OwnedList<CBalloonElement> m_Elements;
  std::unique_ptr<CTexture> m_pTextTexture;
  int32_t m_ClearTimer = 0;
  std::unordered_map<std::string, std::shared_ptr<BalloonStyle>> m_Styles{100};
};

// The one instance, created and deleted by the engine object.
extern CBalloon* g_pBalloon;

// The "Balloon" rows.
void RegisterBalloonCommands(CCommandTable& table);
