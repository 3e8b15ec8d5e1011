#pragma once
#include <memory>

#include "platform/sound/SoundBuffer.h"

// One playing copy of a sound: a duplicate of the sound's device buffer
// (sharing its samples, so a copy still playing keeps them alive after its
// sound is unloaded) with the duplicate's 3D part when it has one.
class CSoundShard {
 public:
  CSoundShard(bool nonPositional, bool keep) : m_NonPositional(nonPositional), m_Keep(keep) {}
  // Stops the buffer, then releases it.
  virtual ~CSoundShard();
  CSoundShard(const CSoundShard&) = delete;
  CSoundShard& operator=(const CSoundShard&) = delete;

  // Stops the copy's buffer; the copy stays.
  void Stop();
  // Whether the buffer exists and reports that it plays.
  bool IsPlaying() const;

  bool m_NonPositional;
  bool m_Keep;
  std::unique_ptr<platform::sound::SoundBuffer> m_pBuffer;
  platform::sound::Buffer3D* m_p3DBuffer = nullptr;  // the duplicate's 3D part
};
