#pragma once
#include <cstdint>
#include <memory>

#include "core/ScriptAsset.h"
#include "platform/d3dx/Math.h"
#include "resources/Resource.h"

class CObject;

// The script resource (kind 9): event handlers in Lua (kind 1, ".lua") or in
// the KSM form (kind 2, ".ksm"). Whatever a handler returns is command text,
// run by the command interpreter with this script as "this" and its owner
// as "owner". Main thread only.
class CScript : public CResource {
 public:
  enum Kind : int32_t { kNone = 0, kLua = 1, kKSM = 2 };
  // Calls into assets nest through the command text they return; deeper
  // than this, a call is refused with a Caution so that a script whose text
  // raises its own event again cannot exhaust the stack.
  static constexpr int kMaxCallDepth = 32;

  CScript();
  ~CScript() override;

  // Reads the file and builds the asset for the kind; true when an asset
  // exists afterwards.
  int Load() override;
  // Closes and deletes the asset; frame events, registers, frame, phase and
  // the loaded flag stay.
  void Unload() override;
  // Deletes the script, or, while one of its events is running (a level
  // change started by the script's own text unloads the level scripts),
  // marks it so that the outermost call deletes it as it returns.
  void Release() override;

  // Stores the kind and both texts (a null text keeps the old one).
  void SetSource(int kind, const char* path, const char* root);
  // Raises (-1, old phase), then (-1, 0); registers cleared.
  void Reset();
  void SetPhase(int32_t phase);
  void SetFrame(int32_t frame);
  void NextFrame();
  // Raises "OnProcessFrame" when (frame, phase) is a registered frame event.
  void ProcessFrame(int32_t frame, int32_t phase);
  // Raises the named event with up to two texts (null for none) and runs the
  // command text it returns; nothing unless the asset loaded.
  void CallFunction(const char* name, const char* text1, const char* text2);
  void CallFunction(const char* name, int32_t value);

  // Register 0 to 7, negated on request; other indexes leave `out` alone and
  // give false.
  bool GetRegister(int32_t index, d3dx::Vector4& out, bool negate) const;
  void SetRegister(int32_t index, const d3dx::Vector4& value);
  void SetRegister(int32_t index, float x, float y, float z, float w);

  // The other script takes this one's source, loads it and is reset; its
  // owner and frame events are its own.
  void CopyTo(CScript& other) const;

  int32_t GetKind() const { return m_Kind; }
  bool IsLoaded() const { return m_Loaded != 0; }
  CScriptAsset* GetAsset() const { return m_pAsset.get(); }
  CFrameEventTable& FrameEvents() { return m_FrameEvents; }

  CObject* m_pOwner = nullptr;
  int32_t m_Frame = -1;
  int32_t m_Phase = 0;

 private:
  // Calls the asset with this script and its owner current, puts back the
  // outer call's pair afterwards and runs the result text.
  void Call(const char* name, const ScriptArguments* arguments);
  // False when the call is refused: the calls nest too deep, or the
  // outermost call has raised too many events.
  bool MayCall(const char* name);
  void ClearRegisters();

  std::unique_ptr<CScriptAsset> m_pAsset;
  int32_t m_Kind = kNone;
  uint8_t m_Loaded = 0;
  int32_t m_ActiveCalls = 0;
  bool m_Released = false;
  CFrameEventTable m_FrameEvents;
  d3dx::Vector4 m_Registers[8];
};

// The script and owner of the asset call in progress (Lua's ExecuteKASM runs
// its text for them); null outside any call.
CScript* GetCurrentScript();
CObject* GetCurrentOwner();

// Makes a script and owner current for one asset call and puts the previous
// pair back when it ends.
class CurrentScriptScope {
 public:
  CurrentScriptScope(CScript* script, CObject* owner);
  ~CurrentScriptScope();
  CurrentScriptScope(const CurrentScriptScope&) = delete;
  CurrentScriptScope& operator=(const CurrentScriptScope&) = delete;

 private:
  CScript* m_pSavedScript;
  CObject* m_pSavedOwner;
};
