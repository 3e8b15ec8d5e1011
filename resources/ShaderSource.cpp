/*
 * Views the stream's bytes as text without copying them, so the view lasts only as long as the
 * stream's data block.
 */
#include "resources/ShaderSource.h"

#include "resources/ResourceStream.h"

std::string_view ShaderSourceText(const CResourceStream& stream) {
  const char* data = reinterpret_cast<const char*>(stream.GetData());
  size_t size = stream.GetSize() > 0 ? static_cast<size_t>(stream.GetSize()) : 0;
  if (!data) return {};
  while (size > 0 && data[size - 1] == '\0') --size;
  return {data, size};
}
