#pragma once
// The drawing state shared by all drawing code (main window, device, the
// late-frame and background-draw flags, viewports and sizes, reference
// vectors, frame rate) and the small device helpers built on it.
#include <cstdint>
#include <string>

#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"
#include "render/MeshBounds.h"
#include "render/VertexRecords.h"

namespace platform::window {
class Window;
}
namespace d3dx {
class Mesh;
}

// World, view and projection, in this order.
struct TransformMatrices {
  d3dx::Matrix world, view, projection;
};

struct Point2D {
  int32_t x = 0, y = 0;
};

class CRenderContext {
 public:
  CRenderContext();
  virtual ~CRenderContext() = default;

  // Writes every size and viewport for a render width and a virtual width
  // (heights are 0.75 of the widths, truncated).
  void SetSizes(int32_t renderWidth, int32_t virtualWidth);

  // Device transforms; without a device they raise "Device is NULL".
  void SetWorldTransform(const d3dx::Matrix& world);
  void ResetWorldTransform();
  // The world transform is set to identity first; world and view come from
  // the device, the projection from the lens values or, for fov and aspect
  // both -1, from the device.
  void GetTransformMatrices(TransformMatrices& out, float fov, float aspect, float zn, float zf);
  void ProjectToScreen(d3dx::Vector2& out, const d3dx::Vector3& point, const TransformMatrices& m,
                       const gfx::Viewport& viewport);
  // Screen x, y and depth z of a world point.
  d3dx::Vector3* ProjectPoint(d3dx::Vector3* out, const d3dx::Vector3& point, float fov, float aspect, float zn,
                              float zf, const gfx::Viewport& viewport);
  d3dx::Vector3* UnprojectFromScreen(d3dx::Vector3* out, const d3dx::Vector3& screen, float fov, float aspect,
                                     float zn, float zf, const gfx::Viewport& viewport);
  // Depth below 1 and inside the rectangle, edges included.
  bool IsPointInScreenRect(const d3dx::Vector3& point, const gfx::Rect* rect, float fov, float aspect, float zn,
                           float zf, const gfx::Viewport& viewport, int32_t unused);

  // Rows right, up, forward and the position (or the origin).
  void BuildOrientationMatrix(d3dx::Matrix& out, const d3dx::Vector3& forward, const d3dx::Vector3* position);
  void GetAxesFromDirection(d3dx::Vector3& up, d3dx::Vector3& right, const d3dx::Vector3& forward);
  // The direction turned at random within a/2 and b/2 half-turns, scaled.
  void JitterDirection(d3dx::Vector3& out, const d3dx::Vector3& direction, float a, float b, float length);
  d3dx::Vector3& NormalizeScale(d3dx::Vector3& v, float length);
  d3dx::Vector3& ScaleVector(d3dx::Vector3& v, float factor);
  // Box and sphere (centre of the box, farthest vertex) of a mesh; stride
  // 0 takes the mesh's own.
  void ComputeMeshBounds(MeshBounds& out, const d3dx::Mesh& mesh, uint32_t stride);
  // Ends with "_640", "_800" or "_1024".
  static bool HasResolutionSuffix(const std::string& name);
  // Clones the mesh (managed pool, on the render context's device) into
  // the engine layout (tangent layout with `useDeclaration`) and replaces
  // it; the source is released.
  void AdjustFVF(d3dx::Mesh*& mesh, bool useDeclaration);
  // Clones into `destination` (releasing what it held); the source stays.
  void AdjustFVFCopy(d3dx::Mesh* source, d3dx::Mesh*& destination, bool useDeclaration);
  static Point2D MakePoint2D(int32_t x, int32_t y) { return Point2D{x, y}; }

  // Fills a pre-transformed vertex; colour channels rounded (+0.5).
  TLVertex* SetTLVertex(TLVertex* out, float x, float y, float z, float rhw, float r, float g, float b, float a,
                        float u0, float v0, float u1, float v1, float u2, float v2, float u3, float v3);
  // Clamps each of the three components to at most 1 (no lower clamp).
  static void ClampColor(float rgb[3]);
  // Fills a world vertex: position, normal 0, the colour channels each held
  // to 0..1, times 255 and truncated, packed ARGB, texture coordinates.
  static Vertex3D* SetVertex3D(Vertex3D* out, float x, float y, float z, float a, float r, float g, float b, float u,
                               float v);
  static d3dx::Vector4 MakeVector4(float x, float y, float z, float w) { return {x, y, z, w}; }
  void SetPixelShaderConstant(uint32_t reg, float x, float y, float z, float w);

  gfx::Viewport m_ViewViewport;
  gfx::Viewport m_RenderViewport;
  gfx::Viewport m_VirtualViewport;
  int32_t m_RenderWidth = 640;
  int32_t m_RenderHeight = 480;
  int32_t m_VirtualWidth = 1024;
  int32_t m_VirtualHeight = 768;
  int32_t m_SideMargin = 140;
  platform::window::Window* m_hMainWindow = nullptr;
  bool m_BackgroundDraw = false;
  bool m_LateFrame = false;
  d3dx::Vector3 m_ZeroVector{0, 0, 0};
  d3dx::Vector3 m_UpVector{0, 1, 0};
  d3dx::Vector3 m_DownVector{0, -1, 0};
  gfx::Driver* m_pDirect3D = nullptr;
  gfx::Device* m_pDevice = nullptr;
  int32_t m_FrameRate = 60;
  float m_StopSpeed = 0.001f;
  d3dx::Matrix m_Identity;

 private:
  gfx::Device* CheckedDevice();
  d3dx::Matrix LensProjection(float fov, float aspect, float zn, float zf);
};

// The one render context, created by the application object.
extern CRenderContext* g_pRenderContext;

// The global zero and up vectors beside the context.
extern const d3dx::Vector3 g_ZeroVector;
extern const d3dx::Vector3 g_UpVector;

// Present parameters for a device of that size and format (see the source
// for the rules); the driver comes from the render context and is asserted
// ("GetD3D is NULL").
gfx::PresentParameters& GetPresentParameters(gfx::PresentParameters& out, uint32_t width, uint32_t height,
                                             gfx::Format format, bool verticalSync, int32_t unused,
                                             bool fullScreen);

// The conversion of AdjustFVF and AdjustFVFCopy: clones `mesh` into the
// engine layout; with `replace` the clone takes the source's place (the
// source is released), otherwise it goes to `destination`. Returns 0.
int32_t AdjustFVF_core(d3dx::Mesh*& mesh, d3dx::Mesh** destination, bool replace, bool useDeclaration);
