#include "resources/PlainText.h"

#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

namespace {

size_t LineRoom(const uint8_t* bytes, size_t size) {
  return StdUtils::CTokenViews::RoomAfter(reinterpret_cast<const char*>(bytes), size, '\n');
}

}  // namespace

CPlainText::CPlainText() = default;

int CPlainText::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_PLAIN_TEXT, m_Path.c_str(), m_Root.c_str());
  // A packed text's lines go into its block, after the text.
  stream.SetRoomAfterData(LineRoom);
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
