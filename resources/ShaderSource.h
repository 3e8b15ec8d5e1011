#pragma once
#include <string>
#include <string_view>

class CResourceStream;

// The text of an opened shader or effect stream: its bytes without the NUL
// a loose file counts.
std::string_view ShaderSourceText(const CResourceStream& stream);
