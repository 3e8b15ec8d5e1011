#include "resources/PlainText.h"

#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

CPlainText::CPlainText() = default;

int CPlainText::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_PLAIN_TEXT, m_Path.c_str(), m_Root.c_str());
  if (stream.Open()) {
    // The lines keep the stream's own block: the text is read once and
    // never copied.
    const size_t size = stream.GetSize();
    m_Lines.Adopt(stream.TakeData(), size, "\n");
  }
  stream.Close();
  return 0;
}

void CPlainText::Unload() {}
