#pragma once

namespace platform::sound {
class SoundBuffer;
}

namespace sslib2 {

// A playable secondary buffer of the sound library, static or streamed.
// Every operation returns whether it worked. Besides the device's own
// units (hundredths of a decibel for volume, -10000..10000 for pan) it
// offers a linear scale for both, shared by every kind of buffer.
class CSoundBuffer {
 public:
  virtual bool Play(bool rewind) = 0;
  virtual ~CSoundBuffer() = default;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool SetVolume(long hundredthsOfDb) = 0;
  virtual bool GetVolume(long& out) = 0;
  // Linear volume: -10000 silent to 0 full; values above 0 are full.
  virtual bool SetVolumeLinear(int volume);
  virtual bool GetVolumeLinear(int& out);
  virtual bool SetPan(long pan) = 0;
  virtual bool GetPan(long& out) = 0;
  // Linear pan: -10000 left to 10000 right.
  virtual bool SetPanLinear(int pan);
  virtual bool GetPanLinear(int& out);
  virtual bool SetCurrentPosition(unsigned bytes) = 0;
  virtual bool GetCurrentPosition(unsigned& out) = 0;
  virtual bool SetFrequency(unsigned hz) = 0;
  virtual bool GetFrequency(unsigned& out) = 0;
  // The device buffer itself (not handed over: the owner may read and
  // duplicate it while this object lives). Null before Create.
  virtual platform::sound::SoundBuffer* GetBuffer() = 0;

  // The conversions behind the linear operations.
  static long LinearToVolume(int volume);
  static int VolumeToLinear(long hundredthsOfDb);
  static long LinearToPan(int pan);
  static int PanToLinear(long pan);
};

}  // namespace sslib2
