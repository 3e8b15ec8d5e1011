#pragma once
#include <cstdint>

class CSound;

// The third-person game's step sounds: eight sound effects looked up by
// name (level resources first, then the start-up ones). A missing one is
// null and plays nothing.
class CFootstepSounds {
 public:
  static constexpr int kCount = 8;
  // The running loops: on stone and on dirt (ground kind 1).
  static constexpr int kRun = 0;
  static constexpr int kDirtRun = 4;

  // The names, in table order.
  static const char* Name(int index);
  void BindResources();
  void Clear();
  CSound* Get(int index) const { return index >= 0 && index < kCount ? m_Sounds[index] : nullptr; }
  // The running loop for that ground kind.
  CSound* RunLoop(int32_t groundKind) const { return Get(groundKind == 1 ? kDirtRun : kRun); }

 private:
  CSound* m_Sounds[kCount] = {};
};
