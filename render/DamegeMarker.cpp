/*
 * Fills every marker slot with an object killed at once, so no slot is null.
 */
#include "render/DamegeMarker.h"

CDamegeMarker* g_pDamegeMarker = nullptr;

CDamegeMarker::CDamegeMarker() {
  for (auto& marker : m_Markers) {
    marker = std::make_unique<CObject>();
    marker->Kill();
  }
}

CDamegeMarker::~CDamegeMarker() = default;
