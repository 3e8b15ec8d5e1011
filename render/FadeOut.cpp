#include "render/FadeOut.h"

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/OverlayStates.h"
#include "render/RenderContext.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

namespace {

bool HasImage(const std::unique_ptr<CTexture>& t) { return t && t->GetTexture() != nullptr; }

}  // namespace

CFadeOut::CFadeOut() : m_pLogo(std::make_unique<CTexture>()), m_pPicture(std::make_unique<CTexture>()) {}

CFadeOut::~CFadeOut() = default;

bool CFadeOut::IsResourceName(const std::string& name) {
  if (name.empty()) return false;
  if (name[0] == '\\' || name[0] == '/') return false;
  if (name.find(':') != std::string::npos) return false;
  // A ".." component anywhere, with either separator.
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool CFadeOut::LoadPicture(CTexture& texture, const std::string& name) {
  if (!IsResourceName(name)) {
    GetStdUtils().Report("CTransitionController::StartFadeOut - Texture Name Outside The Resource Folders",
                         name.c_str());
    return false;
  }
  CResource* found =
      g_pResourceController ? g_pResourceController->GetResource(RESOURCE_TEXTURE, name.c_str()) : nullptr;
  if (auto* registered = dynamic_cast<CTexture*>(found)) {
    // A registered picture was decoded by its loading pass: it is shown as
    // it is, never read again at each fade-out (a large one would hold the
    // frame for as long as its decoding takes). One the pass could not read
    // stays unread; the pass has said why.
    texture.SetSource(found->GetPath().c_str(), found->GetRoot().c_str(), 0);
    return texture.ShareImageOf(*registered);
  }
  texture.SetSource(name.c_str(), nullptr, 0);
  texture.Load();
  return texture.GetTexture() != nullptr;
}

void CFadeOut::Draw2D() {
  const float opacity = Opacity();
  if (opacity == 0.0f || IsDead()) return;
  CBitmapControler* bc = g_pBitmapControler;
  const CRenderContext* rc = g_pRenderContext;
  if (!bc || !rc) return;
  if (HasImage(m_pPicture)) {
    m_pPicture->Draw2DAt((rc->m_VirtualWidth - m_pPicture->GetWidth()) / 2,
                         (rc->m_VirtualHeight - m_pPicture->GetHeight()) / 2, opacity, 1.0f, 1.0f, 1.0f);
  } else {
    SetOverlayFillStates();
    bc->FillRect(0, 0, rc->m_VirtualWidth, rc->m_VirtualHeight, opacity, m_Red, m_Green, m_Blue);
  }
  if (HasImage(m_pLogo)) {
    // The corner of the render area in pixels, the logo at its own size.
    m_pLogo->Draw2DWithOptions(0, rc->m_RenderWidth - m_pLogo->GetWidth(), rc->m_RenderHeight - m_pLogo->GetHeight(),
                               0, 0, nullptr, opacity, 1.0f, 1.0f, 1.0f, 1.0f, 0, 1, 0, 1, 0);
  }
}
