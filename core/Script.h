#pragma once
#include <cstdint>

#include "resources/Resource.h"

// The script resource (kind 9): event handlers in Lua (kind 1, ".lua") or in
// the KSM form (kind 2, ".ksm"). Registered by the resource scanner and reset
// at every lookup; the script assets that run the events are the script
// engine's.
class CScript : public CResource {
 public:
  CScript();
  int Load() override;
  void Unload() override;

  // Stores the kind and both texts (a null text keeps the old one).
  void SetSource(int kind, const char* path, const char* root);
  // Frame -1, phase 0.
  void Reset();
  // Raises the named event with up to two texts (null for none) and runs the
  // command text it returns; nothing while no script asset is loaded.
  void CallFunction(const char* name, const char* text1, const char* text2);

  int32_t GetKind() const { return m_Kind; }
  int32_t m_Frame = -1;
  int32_t m_Phase = 0;

 private:
  int32_t m_Kind = 0;
};
