#pragma once
#include <memory>

namespace platform::sound {
class Device;
class Listener;
class PrimaryBuffer;
}  // namespace platform::sound
namespace platform::window {
class Window;
}

namespace sslib2 {

// The sound device of the library: the device, the primary buffer in the
// format the engine mixes to, and the primary buffer's 3D listener.
class CDirectSound {
 public:
  CDirectSound();
  virtual ~CDirectSound();  // the listener, then the primary buffer, then the device
  CDirectSound(const CDirectSound&) = delete;
  CDirectSound& operator=(const CDirectSound&) = delete;

  // Opens the default device for the window. False when there is no device
  // or its cooperative level cannot be set; the primary buffer is made
  // after that, and its failure does not count.
  bool Create(platform::window::Window* window, bool use3D);
  // Makes the primary buffer (44100 Hz, 16 bits; one channel with 3D, two
  // without) and, with 3D, takes its listener. True when one exists already.
  bool CreatePrimaryBuffer(bool use3D);

  platform::sound::Device* GetDevice() const { return m_pDevice.get(); }
  platform::sound::PrimaryBuffer* GetPrimary() const { return m_pPrimary.get(); }
  // Null unless 3D was asked for and the primary buffer has a listener.
  platform::sound::Listener* GetListener() const { return m_pListener; }

 private:
  std::unique_ptr<platform::sound::Device> m_pDevice;
  std::unique_ptr<platform::sound::PrimaryBuffer> m_pPrimary;
  platform::sound::Listener* m_pListener = nullptr;  // the primary buffer's
};

}  // namespace sslib2
