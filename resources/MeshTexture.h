#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CTexture;

// A mesh's texture table: a pool word, a dummy texture that is never loaded
// (binding it binds no texture) and the textures the table owns itself,
// which the device walks unload and load again. Materials find their
// textures through it.
class CMeshTexture {
 public:
  // The name that stands for the dummy texture.
  static constexpr const char* kDummyName = "procedure\\dummy";

  CMeshTexture();
  // Deletes every own texture and the dummy.
  virtual ~CMeshTexture();
  CMeshTexture(const CMeshTexture&) = delete;
  CMeshTexture& operator=(const CMeshTexture&) = delete;

  // The dummy for kDummyName; an own texture of that name; else the texture
  // resource of that name, or null.
  CTexture* GetTexture(const std::string& name);
  CTexture* Dummy() const { return m_pDummy.get(); }

  // Unload / Load of every own texture.
  void ReleaseTextures();
  void ReloadTextures();

  // 0, never the managed pool (1).
  int32_t m_Pool = 0;
  std::unordered_map<std::string, CTexture*> m_Textures;

 private:
  std::unique_ptr<CTexture> m_pDummy;
};
