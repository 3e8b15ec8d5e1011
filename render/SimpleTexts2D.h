#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/OwnedList.h"

class CSound;
class CSimpleString2D;
class CSimpleConsoleText2D;

// What a new screen string is made from.
struct SimpleString2DRecord {
  const float* position = nullptr;  // x, y
  const char* text = nullptr;
  CSound* sound = nullptr;  // played each time the string appears; may be null
  int32_t alignment = 0;    // 0 left, 1 right; other values are never drawn
  int32_t unused = 0;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  int32_t delay = 0, life = 0, fade = 0;  // frames
  const float* velocity = nullptr;        // x, y per frame, or null
  int32_t font = 0;
};

// The short-lived screen texts: strings and typed-out console texts, in
// the order they were added. The overlay draws them in 2D and updates them
// right after; a dead text is deleted by the update that finds it dead,
// and a level change clears them all.
class CSimpleTexts2D : public CObject {
 public:
  CSimpleTexts2D();
  ~CSimpleTexts2D() override;

  // Age and own step, then every text in order; the dead ones deleted.
  int32_t Update() override;
  // Every text's main-scene render, in order.
  void Draw2D() override;

  CSimpleString2D* Create(const SimpleString2DRecord& record);
  // Every console text already here loses its cursor (its characters keep
  // coming); the new one starts typing at (x, y, 0) and ends over `fade`
  // frames once it is out.
  CSimpleConsoleText2D* AddConsoleText(float x, float y, const char* text, int32_t fade);
  void Clear();

  const OwnedList<CObject>& Children() const { return m_Children; }

 private:
  OwnedList<CObject> m_Children;
};

// The one instance, created and deleted by the engine object.
extern CSimpleTexts2D* g_pSimpleTexts2D;
