#include "sound/SoundController.h"

CSoundController* g_pSoundController = nullptr;

CSoundController::CSoundController() = default;
CSoundController::~CSoundController() = default;
