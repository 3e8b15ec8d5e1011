#pragma once
#include "platform/d3dx/Math.h"

class CSound;

// One request for the sound controller's next update.
struct CSoundQueue {
  enum { kMakeBGM = 0, kPlayOnce = 1 };
  int m_Kind = kMakeBGM;
  CSound* m_pSound = nullptr;  // not owned
  d3dx::Vector3 m_Position;
};
