#include "games/ShootingGameEnemy.h"

#include "foundation/Random.h"
#include "render/Bombs.h"
#include "render/EffectResources.h"
#include "resources/PlayerParameterConst.h"
#include "sound/PlaySound.h"

CShootingGameEnemy::CShootingGameEnemy() { SetTargetUnit(g_pPlayers[0]); }

CShootingGameEnemy::~CShootingGameEnemy() = default;

void CShootingGameEnemy::End(int32_t frames, int32_t flag) {
  CPlayer::End(frames, flag);
  CPlayerParameterConst* record = GetParameter();
  if (!record) return;
  const d3dx::Vector3 position = *GetWorldPosition();
  if (g_pBombs) g_pBombs->AddBomb(position, nullptr, record->m_DyingBombDiameter);
  const std::vector<CSound*>& sounds = record->m_DyingSounds;
  if (sounds.empty()) return;
  // GetInt(n) may return n itself: the draw is brought inside the list.
  int32_t i = EngineRandom.GetInt(static_cast<int32_t>(sounds.size()));
  if (i >= static_cast<int32_t>(sounds.size())) i = static_cast<int32_t>(sounds.size()) - 1;
  PlaySoundEx(sounds[i], &position, false, false, true);
}

void CShootingGameEnemy::Draw() {
  CPlayer::Draw();
  // The outline is drawn by the fixed stages, whatever shader the model
  // left bound.
  UseFixedFunction();
  DrawCollisionOutline();
}

void CShootingGameEnemy::OnUpdate() {
  CPlayer::OnUpdate();
  CPlayer* target = GetTargetUnit();
  if (!target) return;
  // Look-at orientation along the line to the target.
  m_EulerMode = 0;
  SetTargetMode(TARGET_DIRECTION);
  SetTarget(*target->GetWorldPosition() - *GetWorldPosition(), 0);
}
