#pragma once
#include <cstdint>

#include "core/Object.h"

// A fade value with a start delay: the delay count runs down to 0 first,
// then the count; when the count reaches 0 the value goes back to -1 (no
// fade). The engine keeps one; nothing starts, updates or draws it yet.
class CFader : public CObject {
 public:
  CFader();
  ~CFader() override;

  int32_t Update() override;

  int32_t m_DelayCounter = 0;
  int32_t m_Counter = 0;
  float m_Value = -1.0f;
  float m_Factor = 1.0f;
};

// The one instance, created and deleted by the engine object.
extern CFader* g_pFader;
