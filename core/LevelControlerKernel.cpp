#include "core/LevelControlerKernel.h"

#include <cstdio>

#include "core/Application.h"
#include "core/Script.h"
#include "core/TetraMap.h"
#include "foundation/Random.h"

CLevelControlerKernel* g_pServerLevelControler = nullptr;

namespace {

// Instance numbers start at 1 and only grow; an address would not fit the
// 32-bit number of the console line.
int32_t NextInstanceId() {
  static int32_t next = 0;
  return ++next;
}

}  // namespace

bool IsQuitting() { return g_pApplication && g_pApplication->m_Quit != 0; }

CLevelControlerKernel::CLevelControlerKernel()
    : m_pTetraMap(std::make_unique<CTetraMap>()), m_InstanceId(NextInstanceId()) {}

CLevelControlerKernel::~CLevelControlerKernel() = default;

int32_t CLevelControlerKernel::Update() {
  const int32_t state = m_State;
  ++m_Age;
  if (state != OBJECT_DEAD) OnUpdate();
  // OnUpdate may have changed the level: the script is read afresh, so a
  // script made current just now gets its first frame in this one.
  if (m_pLevelScript) {
    m_pLevelScript->NextFrame();
    // A frame event may have changed the level as well.
    if (m_pLevelScript && m_CutCountdown > 0) {
      --m_CutCountdown;
      if (m_CutCountdown == 0) m_pLevelScript->SetPhase(m_pLevelScript->m_Phase + 1);
    }
  }
  return state;
}

void CLevelControlerKernel::Reset() {
  CObject::Reset();
  m_CutCountdown = 0;
}

bool CLevelControlerKernel::ChangeLevel(const char* name) {
  if (IsQuitting()) return false;
  if (!name) name = "";
  WriteChangeLine(name);
  m_LevelName = name;
  LevelRandom.Seed();
  if (CScript* script = m_pLevelScript) script->CallFunction("OnUnload", nullptr, nullptr);
  m_pLevelScript = nullptr;
  m_Age = -1;
  return true;
}

void CLevelControlerKernel::WriteChangeLine(const char* name) const {
  char line[256];
  std::snprintf(line, sizeof line, "CLevelControllerKernel(%d)::ChangeLevel(%s)", static_cast<int>(m_InstanceId),
                name ? name : "");
  if (g_pApplication && g_pApplication->m_ConsoleOutput) g_pApplication->m_ConsoleOutput(line);
}
