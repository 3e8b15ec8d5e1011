/*
 * Flies and draws a homing ray whose position history is both its path and its trail. Each update
 * of a live ray takes the last step of that history as the heading, asks Steer how strongly to
 * bend it for the ray's age, moves, and pushes the new position. Draw then strings a beam or a
 * line through those points. Look, spark and history settings come from one shared engine
 * parameter block, which the registered script commands write.
 */
#include "games/Ray.h"

#include <cmath>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"
#include "foundation/Random.h"
#include "render/BitmapControler.h"
#include "render/Effector.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/TriangleParticles.h"
#include "resources/CommonResources.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

namespace {

// The settings are shared by the rays and read where they are used, so a new spark speed or draw
// style also changes rays already in flight. The history count is the exception: it is read in the
// constructor.
RunningEffectParticleParameter& Settings() { return g_EngineParameters.rayParameters; }

// Ages of the flight, in frames at 60 a second.
constexpr int32_t kLaunchAge = 12;   // 0.2 s: straight out towards the far end
constexpr int32_t kHomingAge = 36;   // 0.6 s: an unmarked target is followed until here
constexpr int32_t kTrackAge = 48;    // 0.8 s
constexpr int32_t kMissedAge = 90;   // 1.5 s
const d3dx::Vector3 kLaunchAim(0.0f, 0.0f, 10000.0f);

// The field is a template argument, so each row gets a plain handler function with no state of its
// own.
template <float RunningEffectParticleParameter::*Value>
void RayReal(const CommandStatement& s) {
  Settings().*Value = s.Float(1);
}

template <int32_t RunningEffectParticleParameter::*Value>
void RayInteger(const CommandStatement& s) {
  // The number is read as a float and cut towards zero: 3.9 becomes 3.
  Settings().*Value = static_cast<int32_t>(s.Float(1));
}

}  // namespace

CRay::CRay(const d3dx::Vector3& start) {
  m_pHistory->Resize(Settings().historyCount, &start);
  MoveTo(start, 0);
  m_RayFlag = 0;
  m_LifeCountdown = kLife;
  m_FadeLength = 60;
  LoadParameter("skill_ray");
}

CRay::~CRay() = default;

// Depends on its arguments alone. An unmarked target gives weight 0.18 up to age 11, 0.6 at ages
// 12 to 35, none from 36 on, and a miss from 90. A marked one is followed from age 12 without end
// and does not count as missed. With no target the weight is 0 from age 12 and the miss also comes
// at 90.
CRay::Steering CRay::Steer(int32_t age, const CPlayer* target, bool marked) {
  Steering s;
  if (age < kLaunchAge) {
    s.weight = 0.18f;
    s.aim = kLaunchAim;
  } else if (marked || (target && age < kTrackAge)) {
    if (marked || age < kHomingAge) {
      s.weight = 0.6f;
      if (target) s.aim = *const_cast<CPlayer*>(target)->GetWorldPosition();
    }
  } else if (age >= kMissedAge) {
    s.missed = true;
  }
  return s;
}

void CRay::OnUpdate() {
  CObject::OnUpdate();
  d3dx::Vector3 d;
  // A ray that is ending no longer steers, sprays sparks or adds points; only the life countdown
  // below goes on.
  if (m_State == OBJECT_ALIVE && m_pHistory && m_pHistory->GetLastDelta(d)) {
    const RunningEffectParticleParameter& settings = Settings();
    const d3dx::Vector3 up = g_pRenderContext ? g_pRenderContext->m_UpVector : g_UpVector;
    // Builds two axes across the heading: r to the side and u at right angles to both. A spark
    // starts along r, is tilted about u, then turned about the heading by a random angle so that
    // sparks leave on different sides of the path.
    const d3dx::Vector3 n = d3dx::Vec3Normalize(d);
    const d3dx::Vector3 r = d3dx::Vec3Normalize(d3dx::Vec3Cross(up, n));
    const d3dx::Vector3 u = d3dx::Vec3Normalize(d3dx::Vec3Cross(n, d3dx::Vec3Cross(up, n)));
    for (int32_t i = 0; i < settings.count; ++i) {
      d3dx::Vector3 w = d3dx::Vec3Normalize(r) * settings.speed;
      RotateVectorAxis(w, u, 0.4f);
      RotateVectorAxis(w, d, 2.0f * static_cast<float>(EngineRandom.GetReal()));
      if (g_pTriangleParticles) {
        g_pTriangleParticles->AddParticle(*GetWorldPosition(), w, static_cast<int32_t>(60.0f * settings.liveSecond),
                                          settings.deboostRate, 0.25f);
      }
    }
    SetTarget(d, 0);

    CPlayer* target = GetTargetUnit();
    const bool marked = target && target->m_GameFlag != 0;
    const Steering steer = Steer(m_Age, target, marked);
    if (steer.missed) m_RayFlag = 1;

    float length = d3dx::Vec3Length(d);
    // Before the ray has moved, its last step can be zero; the launch velocity then supplies
    // direction and speed.
    if (length == 0.0f) {
      d = m_Velocity;
      length = d3dx::Vec3Length(d);
    }
    d3dx::Vector3 step = d3dx::Vec3Normalize(d);
    if (std::fabs(steer.weight) > 0.05f) {
      const d3dx::Vector3 toward = d3dx::Vec3Normalize(steer.aim - *GetWorldPosition());
      // Normalizing the sum and scaling by length turns the ray without changing its speed. With
      // heading (1,0,0), aim direction (0,1,0), weight 0.6 and length 2, the step becomes about
      // (1.71, 1.03, 0), a turn of some 31 degrees.
      step = d3dx::Vec3Normalize(step + toward * steer.weight) * length;
    }
    // The ray records its own history.
    m_Velocity = d3dx::Vector3(0.0f, 0.0f, 0.0f);
    m_HistoryFlag = 0;
    // With neither a last step nor a velocity the ray stays put, and no duplicate point enters the
    // trail.
    if (!(step.x == 0.0f && step.y == 0.0f && step.z == 0.0f)) {
      AddPosition(step);
      m_pHistory->Push(m_Position);
    }
  }
  m_SavedVelocity = m_Velocity;
  // This also counts while the ray is fading, so a late hit can have its fade cut short.
  if (--m_LifeCountdown == 0) Kill();
}

void CRay::OnHit(CPlayer* other) {
  CPlayer::OnHit(other);
  if (g_pEffector && other) g_pEffector->CreateShockWave(*other->GetWorldPosition(), nullptr, 20.0f, 15);
  if (g_pTriangleParticles) {
    g_pTriangleParticles->AddDirectedBurst(*GetWorldPosition(), m_Target, 4, 0.2f, 120, 0.25f, 0.4f);
    g_pTriangleParticles->AddParticle(*GetWorldPosition(), g_ZeroVector, 15, 0.0f, 0.25f);
  }
  // Leaving the alive state stops the steering in OnUpdate, and EndingShare then dims the trail in
  // Draw.
  End(60, 0);
}

// Styles other than 0 and 1 draw nothing. The world transform is reset because the history holds
// world positions.
void CRay::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  CRenderContext* rc = g_pRenderContext;
  if (IsDead() || !m_pHistory || m_pHistory->m_Points.empty() || !bc || !rc || !rc->m_pDevice) return;
  const float a = EndingShare();
  const int32_t style = Settings().drawStyle;
  if (style == 0) {
    rc->ResetWorldTransform();
    CTexture* ray = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("ray") : nullptr;
    bc->DrawBeamTrail(1, 2, ray ? ray->GetTexture() : nullptr, *m_pHistory, Settings().drawStride, 0.5f, a);
  } else if (style == 1) {
    bc->SetTexture(nullptr, 1, 1);
    rc->ResetWorldTransform();
    const float first[4] = {a, a, a, a};
    const float second[4] = {a, 0.0f, 0.0f, 1.0f};
    bc->DrawLineTrail(1, 2, *m_pHistory, 1, first, second);
  }
}

void RegisterRayCommands(CCommandTable& table) {
  using R = RunningEffectParticleParameter;
  table.Group("Parameter")
      .Add("Ray.RunningEffectParticle.SetDeboostRate", RayReal<&R::deboostRate>)
      .Add("Ray.RunningEffectParticle.SetCount", RayInteger<&R::count>)
      .Add("Ray.RunningEffectParticle.SetSpeed", RayReal<&R::speed>)
      .Add("Ray.RunningEffectParticle.SetLiveSecond", RayReal<&R::liveSecond>)
      .Add("Ray.SetDrawStride", RayInteger<&R::drawStride>)
      .Add("Ray.SetDrawStyle", RayInteger<&R::drawStyle>)
      .Add("Ray.SetHistoryCount", RayInteger<&R::historyCount>);
}
