/*
 * Opens the sound device and sets up its primary buffer. Create gets the device, sets its
 * cooperative level and only then asks CreatePrimaryBuffer for the buffer, whose listener is kept
 * as a bare pointer that the buffer owns.
 */
#include "sound/sslib2/DirectSound.h"

#include "platform/sound/Device.h"
#include "platform/sound/PrimaryBuffer.h"
#include "platform/sound/SoundTypes.h"

namespace sslib2 {

using namespace platform::sound;

CDirectSound::CDirectSound() = default;

CDirectSound::~CDirectSound() {
  m_pListener = nullptr;
  m_pPrimary.reset();
  m_pDevice.reset();
}

bool CDirectSound::Create(platform::window::Window* window, bool use3D) {
  std::unique_ptr<Device> device = Device::Create();
  if (!device && m_pDevice) {
    // Some outputs open only once: give up the old device and ask again.
    m_pDevice.reset();
    device = Device::Create();
  }
  if (!device) return false;
  m_pDevice = std::move(device);
  // On this failure the new device stays in m_pDevice, so GetDevice is not null although Create
  // returned false.
  if (!m_pDevice->SetCooperativeLevel(window, kLevelPriority)) return false;
  CreatePrimaryBuffer(use3D);
  return true;
}

bool CDirectSound::CreatePrimaryBuffer(bool use3D) {
  if (!m_pDevice) return false;
  if (m_pPrimary) return true;
  m_pPrimary = m_pDevice->CreatePrimaryBuffer(kBufferPrimary | (use3D ? kBufferCtrl3D : 0));
  if (!m_pPrimary) return false;

  WaveFormat format;
  format.formatTag = kFormatPcm;
  format.samplesPerSec = 44100;
  format.bitsPerSample = 16;
  format.channels = use3D ? 1 : 2;
  // One frame is channels times 2 bytes: mono gives 2 and 44100 * 2 = 88200 bytes a second, stereo
  // 4 and 176400.
  format.blockAlign = use3D ? 2 : 4;
  format.avgBytesPerSec = use3D ? 88200 : 176400;
  m_pPrimary->SetFormat(format);

  if (use3D) m_pListener = m_pPrimary->GetListener();
  return true;
}

}  // namespace sslib2
