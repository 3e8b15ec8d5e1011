#include "core/Script.h"

CScript::CScript() = default;

int CScript::Load() { return 0; }

void CScript::Unload() {}

void CScript::SetSource(int kind, const char* path, const char* root) {
  SetPath(path, root);
  m_Kind = kind;
}

void CScript::Reset() {
  m_Frame = -1;
  m_Phase = 0;
}

void CScript::CallFunction(const char*, const char*, const char*) {}
