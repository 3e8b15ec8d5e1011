#pragma once
#include <memory>

#include "core/Object.h"

// The damage markers: four marker objects, created dead; the frame never
// updates or draws them, so they show nothing.
class CDamegeMarker : public CObject {
 public:
  static constexpr int kMarkers = 4;

  CDamegeMarker();
  ~CDamegeMarker() override;

  CObject* Marker(int i) const { return i >= 0 && i < kMarkers ? m_Markers[i].get() : nullptr; }

 private:
  std::unique_ptr<CObject> m_Markers[kMarkers];
};

// The one instance, created and deleted by the engine object.
extern CDamegeMarker* g_pDamegeMarker;
