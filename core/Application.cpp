#include "core/Application.h"

#include "foundation/StdUtils.h"
#include "render/RenderContext.h"

CApplication* g_pApplication = nullptr;

CApplication::CApplication() {
  g_pApplication = this;
  m_pStdUtils = new CStdUtils();
  m_pRenderContext = new CRenderContext();
  g_pRenderContext = m_pRenderContext;
  m_pFrameLock = new std::mutex();
}

CApplication::~CApplication() {
  delete m_pFrameLock;
  m_pFrameLock = nullptr;
  if (g_pRenderContext == m_pRenderContext) g_pRenderContext = nullptr;
  delete m_pRenderContext;
  m_pRenderContext = nullptr;
  delete m_pStdUtils;
  m_pStdUtils = nullptr;
  if (g_pApplication == this) g_pApplication = nullptr;
}
