#include "sound/AudioControler.h"

CAudioControler* g_pAudioControler = nullptr;

#include <SDL.h>

#include "foundation/StdUtils.h"

CAudioControler::CAudioControler() = default;

CAudioControler::~CAudioControler() { Release(); }

void CAudioControler::Initialize(platform::window::Window*) {
  if (m_HasDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    GetStdUtils().Report("CAudioControler::Initialize - no sound device", SDL_GetError());
    return;
  }
  m_HasDevice = true;
}

void CAudioControler::Release() {
  if (!m_HasDevice) return;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m_HasDevice = false;
}
