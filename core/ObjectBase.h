#pragma once
#include <cstdint>

#include "core/ObjectTween.h"
#include "platform/d3dx/Math.h"

struct NotifyMessage;

// Life states of a scene object.
enum ObjectState : int32_t {
  OBJECT_DELAYED = -1,
  OBJECT_ALIVE = 0,
  OBJECT_ENDING = 1,
  OBJECT_DEAD = 2,
};

// Sets the four floats of a colour to 1 and returns it.
d3dx::Color& InitColorWhite(d3dx::Color& color);

// The life of a scene object: it can wait (delayed), live (alive), fade out
// (ending) and be finished (dead), each with a countdown in frames and the
// length the countdown was last started with. A countdown of 0 means no
// limit. Owners delete objects once they are dead; an object never deletes
// itself.
//
// The base has no public destructor: its direct subclasses live as members
// of other objects and are never deleted through it.
class CObjectBase {
 public:
  CObjectBase();
  CObjectBase(const CObjectBase&) = delete;
  CObjectBase& operator=(const CObjectBase&) = delete;

  // Without a parent: the position itself. With one: own position plus the
  // parent's position field (one level only), kept in m_WorldPosition.
  virtual const d3dx::Vector3* GetWorldPosition();
  // Kind 2 makes the object forget its parent. Returns the message.
  virtual NotifyMessage* OnNotify(NotifyMessage* message);
  // Age + 1; unless dead, the per-frame work. Returns the state afterwards.
  virtual int32_t Update();
  virtual int32_t GetState();
  // Revive, then alive for n frames; n = 0 ends the object with its fade
  // length instead.
  virtual void Start(int32_t frames);
  // Alive without a time limit.
  virtual void Revive();
  // Ending for n frames (the countdown of a negative n never runs out);
  // n = 0 kills. The flag (1 from the life countdown, 0 from a delay
  // expiry) is for subclasses.
  virtual void End(int32_t frames, int32_t flag);
  // Delayed for n > 0 frames; otherwise Start with the life length.
  virtual void Delay(int32_t frames);
  // Delayed without a countdown: waits until started again. Returns 0.
  virtual int32_t Suspend();
  virtual void Kill();
  // Main-scene body; empty.
  virtual void Draw() {}
  // Per-frame work: the countdown step.
  virtual void OnUpdate();
  // Alive, age 0, colour (0, 0, 0, 0), no parent.
  virtual void Reset();

  bool IsDead() const { return m_State == OBJECT_DEAD; }
  // What is left of the fade: fade counter / fade length while ending (1
  // without a length), 1 in every other state.
  float EndingShare() const {
    return m_State == OBJECT_ENDING && m_FadeLength != 0
               ? static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength)
               : 1.0f;
  }

  ObjectTween m_MoveTween;        // the position tween; only CObject moves it
  d3dx::Vector3 m_WorldPosition;  // last result of GetWorldPosition with a parent
  CObjectBase* m_pParent = nullptr;  // not owned
  int32_t m_Age = 0;
  int32_t m_DelayCount = 0;
  int32_t m_DelayLength = 0;
  int32_t m_LifeCount = 0;
  int32_t m_LifeLength = 0;
  int32_t m_FadeCount = 0;
  int32_t m_FadeLength = 0;
  d3dx::Color m_Color;  // red, green, blue, alpha
  d3dx::Vector3 m_Position;
  int32_t m_State = OBJECT_ALIVE;

 protected:
  ~CObjectBase() = default;

  // The three countdowns of one frame, each tested against the state left
  // by the one before.
  void CountDown();
};
