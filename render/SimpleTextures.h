#pragma once
#include <cstdint>
#include <vector>

#include "core/Object.h"

class CTexture;

// A textured quad in the world, centred on its position, with a texture
// coordinate that can scroll.
class CSimpleTexture : public CObject {
 public:
  CSimpleTexture();
  ~CSimpleTexture() override;

  // Stores the values, waits the delay and is then revived: alive at once,
  // without a time limit.
  void Setup(CTexture* texture, float width, float height, float alpha, float red, float green, float blue,
             int32_t delay, int32_t life, int32_t fade, uint8_t scroll, int32_t blend);
  // Age, own update unless dead, and v moves by 0.001 a frame while the
  // scroll flag is set.
  int32_t Update() override;
  void Draw() override;

  int32_t m_Blend = 0;
  float m_ScrollU = 0.0f;
  float m_ScrollV = 0.0f;
  float m_Width = 0.0f;
  float m_Height = 0.0f;
  float m_Alpha = 1.0f, m_Red = 1.0f, m_Green = 1.0f, m_Blue = 1.0f;
  uint8_t m_Scroll = 0;
  CTexture* m_pTexture = nullptr;  // not owned
};

// The textured quads, updated in the scene step and drawn in the main scene
// pass; none is deleted until the list is cleared.
class CSimpleTextures : public CObject {
 public:
  CSimpleTextures();
  ~CSimpleTextures() override;

  void Add(CSimpleTexture* quad) { m_Children.push_back(quad); }
  void Clear();
  int32_t Update() override;
  void Draw() override;

  const std::vector<CSimpleTexture*>& Children() const { return m_Children; }

 private:
  std::vector<CSimpleTexture*> m_Children;
};

// The one instance, created and deleted by the engine object.
extern CSimpleTextures* g_pSimpleTextures;
