#include "resources/PlainText.h"

#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

namespace {

uint8_t* MakeLineBlock(const uint8_t* bytes, size_t size, size_t* outBlockSize) {
  return static_cast<uint8_t*>(
      StdUtils::CTokenViews::MakeBlock(reinterpret_cast<const char*>(bytes), size, '\n', outBlockSize));
}

}  // namespace

CPlainText::CPlainText() = default;

int CPlainText::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_PLAIN_TEXT, m_Path.c_str(), m_Root.c_str());
  // A packed text and its lines take one block.
  stream.SetBlockMaker(MakeLineBlock);
  if (stream.Open()) {
    // The lines keep the stream's own block: the text is read once and
    // never copied.
    const size_t size = stream.GetSize();
    const size_t blockSize = stream.GetBlockSize();
    m_Lines.Adopt(stream.TakeData(), size, blockSize, "\n");
  }
  stream.Close();
  return 0;
}

void CPlainText::Unload() {}
