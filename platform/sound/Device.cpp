/*
 * Builds a mixer and ties it either to an SDL output, whose callback pulls blocks from it, or to
 * nothing, so that only Render moves it on. The audio device id doubles as the mode: 0 means
 * manual, and the destructor then leaves SDL alone. Create takes one reference on SDL's audio
 * subsystem, which its failure paths or the destructor give back. The buffer makers check the
 * request first and turn exceptions into null, so a caller has one kind of failure to handle.
 */
#include "platform/sound/Device.h"

#include <SDL.h>

#include <atomic>
#include <exception>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/PrimaryBuffer.h"
#include "platform/sound/SoundBuffer.h"

namespace platform::sound {
namespace {

std::atomic<bool> g_manualDevices{false};

void AudioCallback(void* user, Uint8* stream, int len) {
  // A frame is two 16-bit samples, four bytes: a request for 4096 bytes is 1024 frames.
  static_cast<Mixer*>(user)->Render(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

bool IsValidPcm(const WaveFormat& f) {
  if (f.formatTag != kFormatPcm || (f.channels != 1 && f.channels != 2)) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  // For 16-bit stereo this must be 2 * 16 / 8 = 4. The byte rate is later computed from
  // blockAlign, so a wrong one must not get through.
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
  return f.samplesPerSec >= kFrequencyMin && f.samplesPerSec <= kFrequencyMax;
}

}  // namespace

void Device::UseManualDevices(bool on) { g_manualDevices.store(on); }

std::unique_ptr<Device> Device::Create() {
  if (g_manualDevices.load()) return CreateManual();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::shared_ptr<Mixer> mixer;
  try {
    // The same rate and block as in the SDL spec below; a different rate here would play
    // everything at the wrong pitch.
    mixer = std::make_shared<Mixer>(44100, 1024);
  } catch (const std::exception&) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = AudioCallback;
  // A raw pointer: the callback has no share in the mixer, so the audio device must be closed
  // before mixer_ is released, as the destructor does.
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<Device> device(new Device(std::move(mixer), id));
  // SDL opens a device paused. The callback starts only here, when the Device already owns both
  // the id and the mixer.
  SDL_PauseAudioDevice(id, 0);
  return device;
}

std::unique_ptr<Device> Device::CreateManual(uint32_t rate, uint32_t blockFrames) {
  try {
    return std::unique_ptr<Device>(new Device(std::make_shared<Mixer>(rate, blockFrames), 0));
  } catch (const std::exception&) {
    return nullptr;
  }
}

Device::Device(std::shared_ptr<Mixer> mixer, uint32_t audioDevice)
    : mixer_(std::move(mixer)), audioDevice_(audioDevice) {}

Device::~Device() {
  if (audioDevice_ != 0) {
    // Closing waits for a callback in progress; the mixer itself lives on
    // while buffers hold it.
    SDL_CloseAudioDevice(audioDevice_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool Device::SetCooperativeLevel(platform::window::Window*, int level) {
  if (level < kLevelNormal || level > kLevelWritePrimary) return false;
  level_ = level;
  return true;
}

uint32_t Device::OutputRate() const { return mixer_->Rate(); }

std::unique_ptr<PrimaryBuffer> Device::CreatePrimaryBuffer(uint32_t flags) {
  if (!(flags & kBufferPrimary)) return nullptr;
  try {
    return std::make_unique<PrimaryBuffer>(mixer_, flags);
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<SoundBuffer> Device::CreateSoundBuffer(const BufferDesc& desc) {
  if (desc.flags & kBufferPrimary) return nullptr;
  if ((desc.flags & kBufferCtrl3D) && (desc.flags & kBufferCtrlPan)) return nullptr;
  if (!desc.format || !IsValidPcm(*desc.format)) return nullptr;
  if (desc.bufferBytes < kBufferSizeMin || desc.bufferBytes > kBufferSizeMax) return nullptr;
  // At least one whole frame has to fit.
  if (desc.bufferBytes < desc.format->blockAlign) return nullptr;
  WaveFormat format = *desc.format;
  // The caller's byte rate and extra size are replaced, not checked: 22050 Hz with a blockAlign of
  // 4 gives 88200 whatever was passed in.
  format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
  format.cbSize = 0;
  try {
    // Silence: 0 for 16-bit samples, 0x80 for 8-bit ones.
    auto data = std::make_shared<std::vector<uint8_t>>(desc.bufferBytes, format.bitsPerSample == 8 ? 0x80 : 0);
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(mixer_, desc.flags, format, desc.bufferBytes, data));
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<SoundBuffer> Device::DuplicateSoundBuffer(const SoundBuffer& original) {
  // A buffer of another device is guarded by another mixer's lock, so the copying below would not
  // be protected.
  if (original.mixer_ != mixer_) return nullptr;
  std::unique_ptr<SoundBuffer> copy;
  try {
    copy.reset(new SoundBuffer(mixer_, original.flags_, original.format_, original.size_, original.data_));
  } catch (const std::exception&) {
    return nullptr;
  }
  // Another thread may be changing the original, so its three settings are read under the lock as
  // one consistent set.
  std::lock_guard<std::mutex> guard(mixer_->Lock());
  copy->volume_ = original.volume_;
  copy->pan_ = original.pan_;
  copy->frequency_ = original.frequency_;
  return copy;
}

void Device::Render(int16_t* out, uint32_t frames) {
  if (out) {
    mixer_->Render(out, frames);
    return;
  }
  // The mixer needs somewhere to write even when the result is dropped. 2500 frames go through
  // this block as 1024, 1024 and 452.
  int16_t scratch[2 * 1024];
  while (frames > 0) {
    const uint32_t n = frames < 1024 ? frames : 1024;
    mixer_->Render(scratch, n);
    frames -= n;
  }
}

}  // namespace platform::sound
