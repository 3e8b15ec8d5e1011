#include "sound/Sound.h"

CSound::CSound() = default;

int CSound::Load() { return 0; }

void CSound::Unload() {}

void CSound::SetSource(int bufferKind, const char* path, const char* root) {
  SetPath(path, root);
  m_BufferKind = bufferKind;
}
