#include "resources/FX.h"

#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/ShaderSource.h"

int CFX::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_EFFECT, m_Path.c_str(), m_Root.c_str());
  if (stream.Open()) {
    m_Source.assign(ShaderSourceText(stream));
    m_HasEffect = true;
  }
  return m_HasEffect ? 1 : 0;
}

void CFX::Unload() {
  m_Source.clear();
  m_Source.shrink_to_fit();
  m_HasEffect = false;
}
