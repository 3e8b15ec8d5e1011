#include "render/EffectWarmUp.h"

#include <memory>

#include "render/Beam.h"
#include "render/BitmapControler.h"
#include "render/Bomb.h"
#include "render/BombSmoke.h"
#include "render/Bombs.h"
#include "render/Camera.h"
#include "render/EffectResources.h"
#include "render/LineParticle.h"
#include "render/MuzzleFlash.h"
#include "render/ReflectedWaveEffect.h"
#include "render/TriangleParticles.h"

void WarmUpEffectDraws() {
  // As a unit's block makes it (CPlayer::ReceiveAttack). Its mesh draws
  // by the sky box's programs, which read their texture without the mip
  // filter where the draw only magnifies it (or draws no pixel): once so,
  // and once ten units ahead of the eye through the main camera's lens,
  // where the filter stays.
  gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
  {
    CReflectedWaveEffect wave;
    wave.Start(d3dx::Vector3(), d3dx::Vector3(0.0f, 0.0f, 1.0f), 2.0f, 60);
    wave.Render();
  }
  if (device && g_pMainCamera) {
    d3dx::Matrix view, projection;
    device->GetTransform(gfx::TransformState::View, view);
    device->GetTransform(gfx::TransformState::Projection, projection);
    device->SetTransform(gfx::TransformState::View, d3dx::MatrixIdentity());
    device->SetTransform(gfx::TransformState::Projection, g_pMainCamera->GetProjection());
    CReflectedWaveEffect wave;
    wave.Start(d3dx::Vector3(0.0f, 0.0f, 10.0f), d3dx::Vector3(0.0f, 0.0f, 1.0f), 2.0f, 60);
    wave.Render();
    device->SetTransform(gfx::TransformState::View, view);
    device->SetTransform(gfx::TransformState::Projection, projection);
  }
  // As CBombs::AddBomb makes a bomb and CBomb::Update its smoke.
  if (g_pBombs) {
    CBomb bomb;
    bomb.m_pTexture = g_pBombs->m_pTexture;
    bomb.m_Diameter = 1.0f;
    bomb.Render();
  }
  {
    CBombSmoke smoke;
    smoke.m_Size = 1.0f;
    smoke.End(120, 0);
    smoke.Render();
  }
  // As CEffector::CreateMuzzleFlash makes it.
  {
    CMuzzleFlash flash;
    flash.m_pTexture = FindEffectTexture("muzzleflash");
    flash.m_Size = 1.0f;
    flash.Render();
  }
  {
    CLineParticle spark;
    spark.Render();
  }
  if (g_pTriangleParticles) {
    auto particles = std::make_unique<CTriangleParticles>();
    particles->AddParticle(d3dx::Vector3(), d3dx::Vector3(), 1, 0.0f, 1.0f);
    particles->Render();
  }
  CBeam::WarmUpDraw();
}
