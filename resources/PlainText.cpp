#include "resources/PlainText.h"

#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

CPlainText::CPlainText() = default;

int CPlainText::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_PLAIN_TEXT, m_Path.c_str(), m_Root.c_str());
  if (stream.Open()) {
    m_Lines.TokenizeBuffer(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()),
                           "\n");
  }
  stream.Close();
  return 0;
}

void CPlainText::Unload() {}
