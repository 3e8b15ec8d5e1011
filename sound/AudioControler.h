#pragma once

namespace platform::window {
class Window;
}

// The engine's audio controller: created without a device; Initialize
// creates the sound device once the start-up command files have run.
class CAudioControler {
 public:
  CAudioControler();
  virtual ~CAudioControler();

  // Creates the sound device for the main window and keeps whether that
  // worked; nothing is reported to the caller.
  void Initialize(platform::window::Window* mainWindow);
  void Release();
  bool HasDevice() const { return m_HasDevice; }

 private:
  bool m_HasDevice = false;
};

// The one instance, created and deleted by the engine object.
extern CAudioControler* g_pAudioControler;
