#pragma once
#include "resources/Resource.h"

// A sound resource: a sound effect (kind 2, buffer kind 2) or music (kind 7,
// buffer kind 1, streamed). Registered by the resource scanner; the buffers
// are the sound layer's.
class CSound : public CResource {
 public:
  CSound();
  int Load() override;
  void Unload() override;

  // Stores the path and the root when they are not null, and the buffer kind.
  void SetSource(int bufferKind, const char* path, const char* root);
  int GetBufferKind() const { return m_BufferKind; }

 private:
  int m_BufferKind = 0;
};
