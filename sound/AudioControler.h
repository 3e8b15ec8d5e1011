#pragma once
#include <memory>

namespace platform::window {
class Window;
}
namespace platform::sound {
class Device;
class Listener;
}  // namespace platform::sound
namespace sslib2 {
class CDirectSound;
}

// The engine's audio controller: the one owner of the sound device. It is
// created without a device; Initialize opens the device once the main
// window exists and the start-up command files have run.
class CAudioControler {
 public:
  CAudioControler();
  // Level change: the ignore-distance mode goes off; the device stays.
  virtual void Reset();
  virtual ~CAudioControler();
  CAudioControler(const CAudioControler&) = delete;
  CAudioControler& operator=(const CAudioControler&) = delete;

  // Opens the sound device for the main window and keeps whether that
  // worked; nothing is reported to the caller.
  void Initialize(platform::window::Window* mainWindow);

  bool HasDevice() const { return m_DeviceReady; }
  sslib2::CDirectSound* GetSound() const { return m_pSound.get(); }
  // Null before Initialize or when no device could be opened.
  platform::sound::Device* GetDevice() const;
  // Null without a device or without 3D.
  platform::sound::Listener* GetListener() const;

  // 3D sounds play at full volume at any distance while set.
  bool m_IgnoreDistance = false;
  // Result of the last Initialize.
  bool m_DeviceReady = false;
  // 3D audio wanted; nothing changes it after construction.
  bool m_Use3D = true;

 private:
  std::unique_ptr<sslib2::CDirectSound> m_pSound;
};

// The one instance, created and deleted by the engine object.
extern CAudioControler* g_pAudioControler;
