#pragma once
#include <cstdint>

#include "resources/Resource.h"
#include "resources/ThreadElement.h"

// The loading job of one texture.
class CTextureThreadElement : public CThreadElement {
 public:
  // Output: whether the file carried the suffix of the current render width.
  uint8_t m_ResolutionVariant = 0;
  // Inputs copied from the texture when the job is set.
  int32_t m_Format = 21;
  int32_t m_Pool = 0;
};

// The texture resource (kind 0). Here it keeps where its image lies and how
// it is to be made; the image work is the texture loader's.
class CTexture : public CResource {
 public:
  // Direct3D pool numbers as the device walks read them.
  static constexpr int32_t kPoolDefault = 0;
  static constexpr int32_t kPoolManaged = 1;

  CTexture();
  // Cancels the texture's queued loading jobs first.
  ~CTexture() override;

  int Load() override;
  void Unload() override;

  // Stores the path and the root (a null keeps the stored text) and the
  // pixel format (0: the engine's default texture format). False, with the
  // fields stored all the same, for a path of four or more characters ending
  // in "640", "800" or "1024": a resolution variant of another texture.
  bool SetSource(const char* path, const char* root, int32_t format);
  // The main-thread completion of the texture's loading job.
  void FinishLoad(CTextureThreadElement* job);

  int32_t GetFormat() const { return m_Format; }

  // 0 (the default pool) from construction on: every texture is unloaded
  // and loaded again by the device walks.
  int32_t m_Pool = kPoolDefault;
  uint8_t m_ResolutionVariant = 0;
  CTextureThreadElement m_Job;

 private:
  int32_t m_Format = 0;
};
