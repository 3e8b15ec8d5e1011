#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

class CTexture;

// A mesh's texture table: a pool word and the textures the table owns
// itself, which the device walks unload and load again.
class CMeshTexture {
 public:
  CMeshTexture();
  // Deletes every own texture.
  virtual ~CMeshTexture();
  CMeshTexture(const CMeshTexture&) = delete;
  CMeshTexture& operator=(const CMeshTexture&) = delete;

  // Unload / Load of every own texture.
  void ReleaseTextures();
  void ReloadTextures();

  // 0, never the managed pool (1).
  int32_t m_Pool = 0;
  std::unordered_map<std::string, CTexture*> m_Textures;
};
