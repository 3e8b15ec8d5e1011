/*
 * Supplies the defaults of a resource: no split load, and deletion through Release.
 */
#include "resources/Resource.h"

#include "resources/ResourceController.h"

CResource::CResource() = default;

CResource::~CResource() {
  // The controller clears this pointer when destroyed, so later deletions skip it.
  if (g_pResourceController) g_pResourceController->RemoveRuntimeResource(this);
}

void CResource::SetPath(const char* path, const char* root) {
  if (path) m_Path = path;
  if (root) m_Root = root;
}

void CResource::FinishLoad(CThreadElement*) {}

CThreadElement* CResource::BeginLoad() { return nullptr; }

void CResource::Release() { delete this; }
