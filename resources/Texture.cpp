#include "resources/Texture.h"

#include <cstring>
#include <string>

#include "resources/ThreadElementQueue.h"

CTexture::CTexture() = default;

CTexture::~CTexture() { CancelLoadingJobs(this); }

int CTexture::Load() { return 0; }

void CTexture::Unload() {}

bool CTexture::SetSource(const char* path, const char* root, int32_t format) {
  SetPath(path, root);
  m_Format = format;
  const std::string& p = m_Path;
  auto endsWith = [&p](const char* tail) {
    const size_t n = std::strlen(tail);
    return p.size() >= n && p.compare(p.size() - n, n, tail) == 0;
  };
  return !(p.size() >= 4 && (endsWith("640") || endsWith("800") || endsWith("1024")));
}

void CTexture::FinishLoad(CTextureThreadElement* job) {
  if (job) m_ResolutionVariant = job->m_ResolutionVariant;
}
