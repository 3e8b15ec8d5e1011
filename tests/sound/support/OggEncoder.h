#pragma once
#include <string>
#include <vector>

namespace kelvo_test {

// A short sine tone to encode as Ogg Vorbis, with comment entries written
// as "TAG=value".
struct OggTone {
  int channels = 1;
  int rate = 44100;
  unsigned samples = 44100;
  float frequency = 440.0f;
  float amplitude = 0.5f;
  std::vector<std::string> comments;
};

// The bytes of an Ogg Vorbis file holding the tone (empty when the
// encoder refuses the settings).
std::string EncodeOgg(const OggTone& tone);

}  // namespace kelvo_test
