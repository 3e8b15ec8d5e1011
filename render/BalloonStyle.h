#pragma once
#include <cstdint>

class CTexture;

// A balloon frame and where its text goes: the text starts at (left, top)
// relative to the balloon's position, and right - left is the line width a
// centred style centres in.
struct BalloonStyle {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  CTexture* frame = nullptr;  // a texture resource, not owned
  uint8_t centred = 0;
};
