/*
 * Wraps one sound device object that exists from construction on, so the getters forward to it
 * without a null check; Initialize then creates the device and records the result.
 */
#include "sound/AudioControler.h"

#include "sound/sslib2/DirectSound.h"

CAudioControler* g_pAudioControler = nullptr;

CAudioControler::CAudioControler() : m_pSound(std::make_unique<sslib2::CDirectSound>()) {}

CAudioControler::~CAudioControler() = default;

void CAudioControler::Reset() { m_IgnoreDistance = false; }

void CAudioControler::Initialize(platform::window::Window* mainWindow) {
  m_DeviceReady = m_pSound->Create(mainWindow, m_Use3D);
}

platform::sound::Device* CAudioControler::GetDevice() const { return m_pSound->GetDevice(); }

platform::sound::Listener* CAudioControler::GetListener() const { return m_pSound->GetListener(); }
