/*
 * Raises script events and feeds the command text their handlers return to the interpreter. An
 * event goes from CallFunction or a frame change to Call, which asks MayCall first, runs the asset
 * with this script current and then executes the text, which may raise further events. The call
 * depth, the current pair and the record of the outermost call are shared by all scripts, so the
 * limits also hold when scripts raise each other's events. Without an asset from Load, no event is
 * raised.
 */
#include "core/Script.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/KSMAsset.h"
#include "core/LuaAsset.h"
#include "core/SceneAssembleror.h"
#include "core/ScriptBudget.h"
#include "foundation/StdUtils.h"
#include "resources/ResourceStream.h"

namespace {

constexpr int kScriptKind = 9;

CScript* g_pCurrentScript = nullptr;
CObject* g_pCurrentOwner = nullptr;
int g_CallDepth = 0;

// The outermost event call in progress and the events raised below it.
struct OuterCall {
  std::string event;
  std::string script;
  int events = 0;
  bool refused = false;  // the rest of its events are refused
  bool tooDeep = false;  // "Nested Too Deep" was said for it
};
OuterCall g_Outer;

}  // namespace

CScript* GetCurrentScript() { return g_pCurrentScript; }
CObject* GetCurrentOwner() { return g_pCurrentOwner; }

// The old pair is saved in the initialiser list, before the body overwrites it, so nested scopes
// unwind to the pair of the call around them.
CurrentScriptScope::CurrentScriptScope(CScript* script, CObject* owner)
    : m_pSavedScript(g_pCurrentScript), m_pSavedOwner(g_pCurrentOwner) {
  g_pCurrentScript = script;
  g_pCurrentOwner = owner;
}

CurrentScriptScope::~CurrentScriptScope() {
  g_pCurrentScript = m_pSavedScript;
  g_pCurrentOwner = m_pSavedOwner;
}

bool CFrameEventTable::Contains(int32_t frame, int32_t phase) const {
  const auto found = m_Events.find(phase);
  if (found == m_Events.end()) return false;
  return std::find(found->second.begin(), found->second.end(), frame) != found->second.end();
}

CScript::CScript() = default;

CScript::~CScript() { Unload(); }

int CScript::Load() {
  CResourceStream stream;
  stream.SetSource(kScriptKind, m_Path.c_str(), m_Root.c_str());
  // If the source does not open, the old asset stays in place and the result tells whether there
  // is one.
  if (!stream.Open()) return m_pAsset != nullptr;
  Unload();
  if (m_Kind == kLua) {
    m_pAsset = std::make_unique<CLuaAsset>(m_Path + ".lua");
  } else if (m_Kind == kKSM) {
    m_pAsset = std::make_unique<CKSMAsset>(m_Path + ".ksm");
  }
  if (m_pAsset) {
    {
      // Commands that Lua runs while its file loads, such as "EventDriver.Register", need this
      // script as the current one.
      CurrentScriptScope current(this, m_pOwner);
      m_Loaded =
          m_pAsset->Load(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize(), &m_FrameEvents) == 0;
    }
    Reset();
  }
  stream.Close();
  return m_pAsset != nullptr;
}

void CScript::Unload() {
  if (!m_pAsset) return;
  m_pAsset->Close();
  m_pAsset.reset();
}

void CScript::Release() {
  if (m_ActiveCalls > 0) {
    m_Released = true;
    return;
  }
  delete this;
}

void CScript::SetSource(int kind, const char* path, const char* root) {
  SetPath(path, root);
  m_Kind = kind;
}

void CScript::Reset() {
  m_Frame = -1;
  // The event of the old phase comes first, then that of phase 0. The registers are cleared last,
  // so whatever these events stored there is lost.
  ProcessFrame(-1, m_Phase);
  m_Phase = 0;
  m_Frame = -1;
  ProcessFrame(-1, 0);
  ClearRegisters();
}

void CScript::SetPhase(int32_t phase) {
  // Both fields are set before the event is raised, so a frame or phase that its text sets is not
  // overwritten here.
  m_Frame = -1;
  m_Phase = phase;
  ProcessFrame(-1, phase);
}

void CScript::SetFrame(int32_t frame) {
  m_Frame = frame;
  ProcessFrame(frame, m_Phase);
}

void CScript::NextFrame() {
  ++m_Frame;
  ProcessFrame(m_Frame, m_Phase);
}

void CScript::ProcessFrame(int32_t frame, int32_t phase) {
  if (!m_pAsset || !m_FrameEvents.Contains(frame, phase)) return;
  if (m_Kind == kLua) {
    const ScriptArguments arguments{ScriptArgument::Number(frame), ScriptArgument::Number(phase)};
    Call("OnProcessFrame", &arguments);
    return;
  }
  // The frame and phase go into the name here: frame 30 of phase 1 asks for "OnProcessFrame_30_1".
  // Two numbers of full length make 38 characters, which fit the buffer.
  char name[64];
  std::snprintf(name, sizeof(name), "OnProcessFrame_%d_%d", frame, phase);
  Call(name, nullptr);
}

void CScript::CallFunction(const char* name, const char* text1, const char* text2) {
  if (!m_Loaded || !m_pAsset) return;
  ScriptArguments arguments;
  if (text1) arguments.push_back(ScriptArgument::Text(text1));
  if (text2) arguments.push_back(ScriptArgument::Text(text2));
  Call(name, &arguments);
}

void CScript::CallFunction(const char* name, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d", value);
  CallFunction(name, text, nullptr);
}

bool CScript::MayCall(const char* name) {
  // Only an outermost call starts a new record, so the count covers everything raised below it, in
  // whichever script.
  if (g_CallDepth == 0) {
    g_Outer.event = name;
    g_Outer.script = m_Path;
    g_Outer.events = 0;
    g_Outer.refused = false;
    g_Outer.tooDeep = false;
  }
  if (g_CallDepth >= kMaxCallDepth) {
    // Once per outermost call: a text raising several events at the limit
    // would say it for each.
    if (!g_Outer.tooDeep) GetStdUtils().Caution("CScript::CallFunction - Nested Too Deep", name);
    g_Outer.tooDeep = true;
    return false;
  }
  // Scripts that raise each other's events (each text raising two more, say)
  // would never end within the depth limit.
  if (g_Outer.refused) return false;
  // The outermost call counts too: with a limit of 10000 it and 9999 nested events pass, and the
  // next is refused. Calls refused for their depth are not counted.
  if (++g_Outer.events > GetScriptLimits().eventsPerCall) {
    g_Outer.refused = true;
    char detail[512];
    std::snprintf(detail, sizeof(detail), "%s in %s, over %d events; the rest refused", g_Outer.event.c_str(),
                  g_Outer.script.c_str(), GetScriptLimits().eventsPerCall);
    GetStdUtils().Caution("CScript::CallFunction - Too Many Events in One Call", detail);
    return false;
  }
  return true;
}

void CScript::Call(const char* name, const ScriptArguments* arguments) {
  if (!MayCall(name)) return;
  ++g_CallDepth;
  // Counted before the asset runs, so that a Release from the handler or its text only marks the
  // script and the members used below stay valid.
  ++m_ActiveCalls;
  std::string result;
  {
    CurrentScriptScope current(this, m_pOwner);
    m_pAsset->Lua(result, name, arguments);
  }
  // The text is held in a local string, so it outlives the asset if a command unloads it.
  if (!result.empty() && g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(result.c_str(), this, m_pOwner);
  --g_CallDepth;
  // The text may have unloaded this script (a level change): it goes now
  // that nothing of it runs any more.
  if (--m_ActiveCalls == 0 && m_Released) delete this;
}

bool CScript::GetRegister(int32_t index, d3dx::Vector4& out, bool negate) const {
  if (index < 0 || index > 7) return false;
  const d3dx::Vector4& r = m_Registers[index];
  out = negate ? d3dx::Vector4(-r.x, -r.y, -r.z, -r.w) : r;
  return true;
}

void CScript::SetRegister(int32_t index, const d3dx::Vector4& value) {
  if (index < 0 || index > 7) return;
  m_Registers[index] = value;
}

void CScript::SetRegister(int32_t index, float x, float y, float z, float w) {
  SetRegister(index, d3dx::Vector4(x, y, z, w));
}

void CScript::CopyTo(CScript& other) const {
  other.SetSource(m_Kind, m_Path.c_str(), m_Root.c_str());
  other.Load();
  other.Reset();
}

void CScript::ClearRegisters() {
  for (d3dx::Vector4& r : m_Registers) r = d3dx::Vector4(0, 0, 0, 0);
}
