#include "resources/Texture.h"

#include <cstring>
#include <string>

#include "resources/ThreadElementQueue.h"

CFontTextureInfo::~CFontTextureInfo() = default;

void CFontTextureInfo::AllocateTable() { m_pGlyphs = std::make_unique<TextureGlyph[]>(kGlyphCount); }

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
void CTexture::AttachSurface(int32_t, int32_t) {}
unsigned CTexture::LoadJob(CThreadElement*) { return 0; }
CPosition2D* CTexture::FindRect(const char*) const { return nullptr; }
void CTexture::ReadDefinition(const char*, size_t) {}
void CTexture::CreateFilledTexture(int32_t, int32_t, float, float, float, float) {}
void CTexture::CreateEMBMTexture(int32_t, int32_t) {}
void CTexture::CreateNoiseTexture(int32_t, int32_t) {}
void CTexture::CreateDoubleBufferTexture(int32_t, int32_t) {}
void CTexture::CreateTextTexture(int32_t width, int32_t height) { SetSize(width, height); }
int CTexture::BeginTextUpdate(bool) { return 1; }
int CTexture::EndTextUpdate() { return 0; }
void CTexture::DrawTextAA(int32_t, int32_t, int32_t, uint32_t, StdUtils::CStringReader*, int32_t, int32_t,
                          std::string*, int32_t*, int32_t) {}
void CTexture::DrawString(int32_t, int32_t, int32_t, uint32_t, const char*, int32_t, int32_t, std::string*,
                          int32_t*, int32_t) {}
void CTexture::ReleaseDevice() {}
void CTexture::CreateFromJob(CTextureThreadElement*) {}
void CTexture::TakeJob(CTextureThreadElement*) {}
