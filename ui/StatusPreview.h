#pragma once
#include <cstdint>

class CMesh;

// The status window's turning 3D preview, drawn through the second camera.
enum StatusPreviewPass : int32_t {
  kPreviewMain = 0,
  kPreviewShadowMap = 1,
  kPreviewDepthEdge = 2,
  kPreviewGlare = 3,
};

struct StatusPreview {
  int32_t pass = kPreviewMain;
  CMesh* sphere = nullptr;  // the backdrop, main pass only
  CMesh* unit = nullptr;    // the unit shown; null on the list pages
  CMesh* scale = nullptr;   // the base under the unit; null for none
  float risingAngle = 0.0f;
  float fallingAngle = 0.0f;
  bool tiltX = false;       // the unit also turns about x
  bool lowerBase = false;   // the base sits below the unit's radius
  float unitRadius = 0.0f;
};

// One pass of the preview. After a pass that used the second camera the
// main camera is set on the device again for the rest of the pass. Nothing
// without the cameras, a device, or anything to draw.
void DrawStatusPreview(const StatusPreview& preview);
