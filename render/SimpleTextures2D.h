#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/gfx/device.h"
#include "render/SpriteRequest.h"

class CPosition2D;
class CTexture;

// A 2D sprite: a texture, or a rectangle of it, on the virtual screen. It
// waits for its delay while fading in, lives, then fades out; its list
// deletes it once dead.
class CSimpleTexture2D : public CObject {
 public:
  CSimpleTexture2D();
  ~CSimpleTexture2D() override;

  void Draw() override;
  void OnUpdate() override;
  void Reset() override;
  // Width: the argument, else the rectangle's (0 without one). Height: the
  // argument, else the rectangle's, scaled by width / rectangle width when
  // the width was given. A position is taken at once.
  virtual void Setup(CTexture* texture, const CPosition2D* rect, const d3dx::Vector3* position, int32_t width,
                     int32_t height, const d3dx::Color& color);

  // The alpha of the life state: rising through the delay, 1 while alive,
  // falling through the fade; negative for a state that is not drawn.
  float LifeAlpha() const;

  SpriteOptions m_Options;
  std::string m_Name;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  CTexture* m_pTexture = nullptr;  // not owned
  // A copy of the texture's named rectangle (left, top, right, bottom): a
  // reload of the texture replaces its rectangles, the sprite keeps its own.
  std::optional<gfx::Rect> m_Rect;
  uint8_t m_ManagedByLife = 0;
};

// A list of 2D sprites in insertion order, owning them. Two instances: the
// front one, drawn in the overlay, and the back one, drawn over the scene
// and under the overlay.
class CSimpleTextures2D : public CObject {
 public:
  CSimpleTextures2D();
  ~CSimpleTextures2D() override;

  // Deletes every sprite.
  void Clear();
  CSimpleTexture2D* CreateFromRect(const char* name, const d3dx::Vector3* position, int32_t width, int32_t height,
                                   CTexture* texture, const CPosition2D* rect, int32_t delay, int32_t life,
                                   int32_t fade);
  CSimpleTexture2D* Create(const char* name, const d3dx::Vector3* position, int32_t width, int32_t height,
                           CTexture* texture, int32_t delay, int32_t life, int32_t fade);
  // An unnamed sprite of the whole texture at its own size.
  CSimpleTexture2D* AddTexture(const d3dx::Vector3* position, CTexture* texture, int32_t delay, int32_t life,
                               int32_t fade);
  // The first sprite of exactly that name, or null.
  CSimpleTexture2D* Find(const char* name) const;

  // Age and own update, then each sprite drawn and updated in order; a
  // sprite dead afterwards is deleted at once.
  int32_t Update() override;

  const std::vector<CSimpleTexture2D*>& Children() const { return m_Children; }

 private:
  CSimpleTexture2D* Append(CSimpleTexture2D* sprite, int32_t delay, int32_t life, int32_t fade);
  std::vector<CSimpleTexture2D*> m_Children;
};

// The two instances, created and deleted by the engine object.
extern CSimpleTextures2D* g_pSimpleTextures2DFront;
extern CSimpleTextures2D* g_pSimpleTextures2DBack;
