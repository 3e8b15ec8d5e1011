#pragma once
#include <string>
#include <vector>

#include "platform/text/FontMatch.h"

namespace platform::text {

// The engine names its faces as Windows does ("ＭＳ Ｐゴシック", "Arial"),
// in code page 932 bytes. These stand in for them with the free faces of the
// Debian font packages: the IPA Gothic and Mincho faces for the Japanese
// names, Liberation Sans (Arial's metrics) for Arial.

// The fontconfig requests tried for a face name, in order. A name the table
// does not know is asked of fontconfig as it is, with Japanese coverage,
// then falls back to a Japanese sans face, as text of the Japanese character
// set would.
std::vector<FontRequest> FaceRequests(const std::string& faceNameCp932);

// The file that stands in for a face name; empty when no installed face
// fits. Resolved once per name.
FontFile FindFaceFile(const std::string& faceNameCp932);

// The face asked for characters a face has no glyph of: the proportional
// Gothic.
FontFile JapaneseFallbackFile();

}  // namespace platform::text
