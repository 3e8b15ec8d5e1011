// Commands that scripts use on the object that owns them ("owner") and on
// their own vector registers ("this", "lib"). Without an owner the "owner"
// commands do nothing; without a script the "this" and "lib" commands do
// nothing.
#include <cstdint>
#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Object.h"
#include "core/Script.h"
#include "platform/d3dx/Math.h"

namespace {

using d3dx::Vector3;
using d3dx::Vector4;

// Register n (0 to 7) of the script, negated (all four values) on request;
// false for another number.
bool GetRegister(CScript* script, int32_t n, Vector4& out, bool negate) {
  return script && script->GetRegister(n, out, negate);
}
void SetRegister(CScript* script, int32_t n, const Vector4& value) {
  if (script) script->SetRegister(n, value);
}

Vector3 Xyz(const Vector4& v) { return Vector3(v.x, v.y, v.z); }

void SetBrake(const CommandStatement& s) {
  CObject* owner = s.Owner();
  if (owner) owner->m_Brake.Start(s.Float(1), s.Float(2));
}

void SetPosition(const CommandStatement& s) {
  CObject* owner = s.Owner();
  if (owner) owner->MoveTo(Vector3(s.Float(1), s.Float(2), s.Float(3)), s.Int(4));
}

// Register form: register, frames. Number form: x, y, z, length, frames.
// Either way the velocity tweens to the vector over the frames.
void SetPositionVector(const CommandStatement& s) {
  CObject* owner = s.Owner();
  if (!owner) return;
  const int32_t r = s.Register(1);  // a minus sign has no effect here
  if (r != -1) {
    Vector4 v;
    if (s.Script() && GetRegister(s.Script(), r, v, false)) owner->SetVelocity(Xyz(v), s.Int(2));
    return;
  }
  const Vector3 v = d3dx::Vec3Normalize(Vector3(s.Float(1), s.Float(2), s.Float(3))) * s.Float(4);
  owner->SetVelocity(v, s.Int(5));
}

void Die(const CommandStatement& s) {
  if (s.Owner()) s.Owner()->Kill();
}

// Register = target position - owner position, w 1.
void GetVectorOwnerToTarget(const CommandStatement& s) {
  CObject* owner = s.Owner();
  CObject* target = owner ? owner->GetTargetObject() : nullptr;
  if (!s.Script() || !target) return;
  const Vector3 d = target->m_Position - owner->m_Position;
  SetRegister(s.Script(), s.Register(1), Vector4(d.x, d.y, d.z, 1.0f));
}

// "OnProcessFrame", frame, phase: a frame event of the calling script;
// other events do nothing.
void RegisterEvent(const CommandStatement& s) {
  if (!s.Script() || std::strcmp(s.Text(1), "OnProcessFrame") != 0) return;
  s.Script()->FrameEvents().Add(s.Int(2), s.Int(3));
}

// Source register (negated when the target argument carries the minus
// sign), normalised to the length, w 1, into the target register. A source
// that names no register reads as zero.
void ChangeVectorLength(const CommandStatement& s) {
  if (!s.Script()) return;
  bool negate = false;
  const int32_t source = s.Register(1);
  const int32_t target = s.Register(2, &negate);
  Vector4 v;
  GetRegister(s.Script(), source, v, negate);
  const Vector3 scaled = d3dx::Vec3Normalize(Xyz(v)) * s.Float(3);
  SetRegister(s.Script(), target, Vector4(scaled.x, scaled.y, scaled.z, 1.0f));
}

// Any other "lib" command reads its two registers and does nothing.
void OtherLib(const CommandStatement& s) {
  if (!s.Script()) return;
  bool negate = false;
  [[maybe_unused]] const int32_t source = s.Register(1);
  [[maybe_unused]] const int32_t target = s.Register(2, &negate);
}

}  // namespace

void RegisterScriptCommands(CCommandTable& table) {
  CommandGroup& owner = table.AddGroup(9, "owner")
                            .Add("SetBrake", SetBrake)
                            .Add("SetPosition", SetPosition)
                            .Add("SetPositionVector", SetPositionVector)
                            .Add("Die", Die);
  table.AddGroupKey(9, "Owner", owner);
  table.AddGroup(9, "this")
      .Add("GetVectorOwnerToTarget", GetVectorOwnerToTarget)
      .Add("EventDriver.Register", RegisterEvent);
  table.AddGroup(9, "lib").Add("ChangeVectorLength", ChangeVectorLength).Add("", OtherLib);
}
