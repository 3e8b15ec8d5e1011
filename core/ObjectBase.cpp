/*
 * Moves a scene object through its life states, one step per Update. Update calls OnUpdate unless
 * the object is dead, and the base OnUpdate runs the countdowns, which call Start, End and Kill as
 * they expire. Those calls are virtual, so a subclass that overrides them also sees the changes
 * made by a countdown.
 */
#include "core/ObjectBase.h"

#include "core/NotifyMessage.h"

d3dx::Color& InitColorWhite(d3dx::Color& color) {
  color = d3dx::Color(1.0f, 1.0f, 1.0f, 1.0f);
  return color;
}

CObjectBase::CObjectBase() = default;

const d3dx::Vector3* CObjectBase::GetWorldPosition() {
  if (!m_pParent) return &m_Position;
  m_WorldPosition = m_Position + m_pParent->m_Position;
  return &m_WorldPosition;
}

NotifyMessage* CObjectBase::OnNotify(NotifyMessage* message) {
  if (message && message->m_Kind == 2) m_pParent = nullptr;
  return message;
}

int32_t CObjectBase::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  return m_State;
}

int32_t CObjectBase::GetState() { return m_State; }

void CObjectBase::Start(int32_t frames) {
  // Revive zeroes m_LifeLength, the very field some callers pass in, so the count survives only
  // because it is taken by value.
  Revive();
  if (frames != 0) {
    m_State = OBJECT_ALIVE;
    m_LifeCount = frames;
    m_LifeLength = frames;
  } else {
    End(m_FadeLength, 0);
  }
}

void CObjectBase::Revive() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
}

void CObjectBase::End(int32_t frames, int32_t /*flag*/) {
  if (frames != 0) {
    m_State = OBJECT_ENDING;
    m_FadeCount = frames;
    m_FadeLength = frames;
  } else {
    Kill();
  }
}

void CObjectBase::Delay(int32_t frames) {
  if (frames > 0) {
    m_State = OBJECT_DELAYED;
    m_DelayCount = frames;
    m_DelayLength = frames;
  } else {
    Start(m_LifeLength);
  }
}

int32_t CObjectBase::Suspend() {
  m_State = OBJECT_DELAYED;
  m_DelayCount = 0;
  m_DelayLength = 0;
  return 0;
}

void CObjectBase::Kill() { m_State = OBJECT_DEAD; }

void CObjectBase::OnUpdate() { CountDown(); }

void CObjectBase::Reset() {
  m_State = OBJECT_ALIVE;
  m_Age = 0;
  m_Color = d3dx::Color(0.0f, 0.0f, 0.0f, 0.0f);
  m_pParent = nullptr;
}

// An expiring life also uses up the first fade frame: after Start(3) with a fade length of 2, the
// third update leaves the fade at 1 and the fourth kills. The delay is tested last, so a life it
// starts loses no frame.
void CObjectBase::CountDown() {
  if (m_State == OBJECT_ALIVE && m_LifeCount > 0) {
    if (--m_LifeCount == 0) End(m_FadeLength, 1);
  }
  if (m_State == OBJECT_ENDING && m_FadeCount > 0) {
    if (--m_FadeCount == 0) Kill();
  }
  if (m_State == OBJECT_DELAYED && m_DelayCount > 0) {
    if (--m_DelayCount == 0) {
      // Start(0) would kill an object that has no fade length either; this way it stays alive
      // without a limit.
      if (m_LifeLength != 0) {
        Start(m_LifeLength);
      } else {
        Revive();
        if (m_FadeLength != 0) End(m_FadeLength, 0);
      }
    }
  }
}
