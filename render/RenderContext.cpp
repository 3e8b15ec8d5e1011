/*
 * Holds the device, sizes and viewports that drawing code shares, with the geometry and mesh
 * helpers built on them. SetSizes derives the viewports from two widths. The projection helpers
 * read matrices back from the device and leave its world transform at identity, while the
 * direction helpers build axes from a forward and an up vector. The mesh helpers measure bounds
 * and clone meshes into the engine's layouts. Device and driver pointers start null and must be
 * set before the helpers that assert them are called.
 */
#include "render/RenderContext.h"

#include "resources/ResolutionSuffix.h"

#include <cmath>
#include <cstring>

#include "foundation/StdUtils.h"
#include "platform/d3dx/Mesh.h"
#include "platform/d3dx/MeshCompute.h"
#include "render/RenderHelpers.h"

CRenderContext* g_pRenderContext = nullptr;
const d3dx::Vector3 g_ZeroVector{0, 0, 0};
const d3dx::Vector3 g_UpVector{0, 1, 0};

namespace {

d3dx::ViewportDesc ToDesc(const gfx::Viewport& v) {
  d3dx::ViewportDesc d;
  d.x = static_cast<float>(v.x);
  d.y = static_cast<float>(v.y);
  d.width = static_cast<float>(v.width);
  d.height = static_cast<float>(v.height);
  d.minZ = v.minZ;
  d.maxZ = v.maxZ;
  return d;
}

// right = normalise(up x forward), written as forward x up negated.
d3dx::Vector3 RightOf(const d3dx::Vector3& forward, const d3dx::Vector3& up) {
  // Forward (0, 0, 1) with up (0, 1, 0) gives right (1, 0, 0). The two must not be parallel: their
  // cross product is then zero and has no direction.
  return d3dx::Vec3Normalize(-d3dx::Vec3Cross(forward, up));
}

}  // namespace

CRenderContext::CRenderContext() { SetSizes(640, 1024); }

void CRenderContext::SetSizes(int32_t renderWidth, int32_t virtualWidth) {
  m_RenderWidth = renderWidth;
  m_RenderHeight = static_cast<int32_t>(0.75f * static_cast<float>(renderWidth));
  m_VirtualWidth = virtualWidth;
  m_VirtualHeight = static_cast<int32_t>(0.75f * static_cast<float>(virtualWidth));
  // The margin is cut from both sides and leaves 0.5625 of the width, a 3:4 upright view. For 640
  // the margin is 140 and the view 360 by 480.
  m_SideMargin = static_cast<int32_t>(static_cast<float>(renderWidth) * 0.21875f);
  m_ViewViewport = gfx::Viewport{static_cast<uint32_t>(m_SideMargin), 0,
                                 static_cast<uint32_t>(m_RenderWidth - 2 * m_SideMargin),
                                 static_cast<uint32_t>(m_RenderHeight), 0.0f, 1.0f};
  m_RenderViewport = gfx::Viewport{0, 0, static_cast<uint32_t>(m_RenderWidth), static_cast<uint32_t>(m_RenderHeight),
                                   0.0f, 1.0f};
  m_VirtualViewport = gfx::Viewport{0, 0, static_cast<uint32_t>(m_VirtualWidth),
                                    static_cast<uint32_t>(m_VirtualHeight), 0.0f, 1.0f};
}

// Callers dereference the result directly, so a device must be present before any of them runs.
gfx::Device* CRenderContext::CheckedDevice() {
  if (!m_pDevice) GetStdUtils().Assert("Device is NULL");
  return m_pDevice;
}

void CRenderContext::SetWorldTransform(const d3dx::Matrix& world) {
  CheckedDevice()->SetTransform(gfx::TransformState::World, world);
}

void CRenderContext::ResetWorldTransform() {
  CheckedDevice()->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
}

// Reads m_pDevice without a check of its own, so callers go through CheckedDevice first. The
// device's projection is used only when both fov and aspect are -1; otherwise fov counts
// half-turns, so 0.25 means 45 degrees.
d3dx::Matrix CRenderContext::LensProjection(float fov, float aspect, float zn, float zf) {
  d3dx::Matrix p;
  if (fov == -1.0f && aspect == -1.0f) {
    m_pDevice->GetTransform(gfx::TransformState::Projection, p);
    return p;
  }
  return d3dx::MatrixPerspectiveFovLH(fov * kAnglePi, aspect, zn, zf);
}

void CRenderContext::GetTransformMatrices(TransformMatrices& out, float fov, float aspect, float zn, float zf) {
  gfx::Device* d = CheckedDevice();
  // The identity stays on the device afterwards, so a caller that had its own world transform must
  // set it again before drawing.
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
  d->GetTransform(gfx::TransformState::World, out.world);
  d->GetTransform(gfx::TransformState::View, out.view);
  out.projection = LensProjection(fov, aspect, zn, zf);
}

// Works on matrices gathered beforehand, so many points can be projected without asking the device
// for each. Depth is dropped; use ProjectPoint where it matters.
void CRenderContext::ProjectToScreen(d3dx::Vector2& out, const d3dx::Vector3& point, const TransformMatrices& m,
                                     const gfx::Viewport& viewport) {
  d3dx::Vector3 s = d3dx::Vec3Project(point, ToDesc(viewport), m.projection, m.view, m.world);
  out = {s.x, s.y};
}

// GetTransformMatrices and ProjectToScreen in one call, but with the depth kept, which
// IsPointInScreenRect tests.
d3dx::Vector3* CRenderContext::ProjectPoint(d3dx::Vector3* out, const d3dx::Vector3& point, float fov, float aspect,
                                            float zn, float zf, const gfx::Viewport& viewport) {
  gfx::Device* d = CheckedDevice();
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
  d3dx::Matrix proj = LensProjection(fov, aspect, zn, zf);
  d3dx::Matrix view;
  d->GetTransform(gfx::TransformState::View, view);
  *out = d3dx::Vec3Project(point, ToDesc(viewport), proj, view, d3dx::MatrixIdentity());
  return out;
}

// The inverse of ProjectPoint when given the same lens values and viewport. The z of `screen`
// picks the depth: with a 0 to 1 depth range, 0 lies on the near plane and 1 on the far plane.
d3dx::Vector3* CRenderContext::UnprojectFromScreen(d3dx::Vector3* out, const d3dx::Vector3& screen, float fov,
                                                   float aspect, float zn, float zf, const gfx::Viewport& viewport) {
  gfx::Device* d = CheckedDevice();
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
  d3dx::Matrix proj = LensProjection(fov, aspect, zn, zf);
  d3dx::Matrix view;
  d->GetTransform(gfx::TransformState::View, view);
  *out = d3dx::Vec3Unproject(screen, ToDesc(viewport), proj, view, d3dx::MatrixIdentity());
  return out;
}

bool CRenderContext::IsPointInScreenRect(const d3dx::Vector3& point, const gfx::Rect* rect, float fov, float aspect,
                                         float zn, float zf, const gfx::Viewport& viewport, int32_t) {
  if (!rect) GetStdUtils().Assert("rect is null");
  d3dx::Vector3 s;
  ProjectPoint(&s, point, fov, aspect, zn, zf, viewport);
  // The depth test also drops points behind the eye, whose projected x and y may well fall inside
  // the rectangle. With planes at 1 and 100 and a 0 to 1 depth range, a point one unit behind the
  // eye gets depth 2.02.
  return s.z < 1.0f && static_cast<float>(rect->left) <= s.x && s.x <= static_cast<float>(rect->right) &&
         static_cast<float>(rect->top) <= s.y && s.y <= static_cast<float>(rect->bottom);
}

void CRenderContext::BuildOrientationMatrix(d3dx::Matrix& out, const d3dx::Vector3& direction,
                                            const d3dx::Vector3* position) {
  d3dx::Vector3 forward = d3dx::Vec3Normalize(direction);
  d3dx::Vector3 right = RightOf(forward, m_UpVector);
  // Up is rebuilt from the other two axes, so the three stay at right angles even when the
  // direction is tilted against m_UpVector.
  d3dx::Vector3 up = d3dx::Vec3Normalize(d3dx::Vec3Cross(forward, right));
  d3dx::Vector3 p = position ? *position : d3dx::Vector3();
  const d3dx::Vector3 rows[4] = {right, up, forward, p};
  // Vectors multiply from the left here, so the axes are rows, the translation is the fourth row
  // and the last column is 0, 0, 0, 1.
  for (int r = 0; r < 4; ++r) {
    out.m[r][0] = rows[r].x;
    out.m[r][1] = rows[r].y;
    out.m[r][2] = rows[r].z;
    out.m[r][3] = r == 3 ? 1.0f : 0.0f;
  }
}

void CRenderContext::GetAxesFromDirection(d3dx::Vector3& up, d3dx::Vector3& right, const d3dx::Vector3& direction) {
  // Copied before either output is written, so `direction` may be the same vector as `up` or
  // `right`.
  d3dx::Vector3 forward = d3dx::Vec3Normalize(direction);
  right = RightOf(forward, m_UpVector);
  up = d3dx::Vec3Normalize(d3dx::Vec3Cross(forward, right));
}

void CRenderContext::JitterDirection(d3dx::Vector3& out, const d3dx::Vector3& direction, float a, float b,
                                     float length) {
  out = d3dx::Vec3Normalize(direction);
  float s = static_cast<float>(DirectionRandomReal());
  // Centres the draw on zero: with b = 0.5 a draw of 0.75 gives 0.375 - 0.25 = 0.125 half-turns.
  // The first random number goes to b and the second to a; swapping them changes the result for a
  // given random sequence.
  float angleB = s * b - b / 2;
  float t = static_cast<float>(DirectionRandomReal());
  float angleA = t * a - a / 2;
  // Uses the global up vector, so a changed m_UpVector has no effect on the jitter.
  d3dx::Vector3 axis1 = RightOf(out, g_UpVector);
  d3dx::Vector3 axis2 = d3dx::Vec3Normalize(d3dx::Vec3Cross(out, axis1));
  d3dx::Matrix m = d3dx::MatrixIdentity() * d3dx::MatrixRotationAxis(axis1, angleA * kAnglePi) *
                   d3dx::MatrixRotationAxis(axis2, angleB * kAnglePi);
  out = d3dx::Vec3Normalize(d3dx::Vec3TransformNormal(out, m)) * length;
}

// The leading :: picks the free function; without it the member would call itself without end.
d3dx::Vector3& CRenderContext::NormalizeScale(d3dx::Vector3& v, float length) { return ::NormalizeScale(v, length); }

d3dx::Vector3& CRenderContext::ScaleVector(d3dx::Vector3& v, float factor) {
  v *= factor;
  return v;
}

void CRenderContext::ComputeMeshBounds(MeshBounds& out, const d3dx::Mesh& mesh, uint32_t stride) {
  if (stride == 0) stride = mesh.GetNumBytesPerVertex();
  int32_t pos = mesh.OffsetOf(gfx::DeclUsage::Position, 0);
  if (pos < 0) pos = 0;
  const size_t bytes = static_cast<size_t>(mesh.GetNumVertices()) * mesh.GetNumBytesPerVertex();
  // The count follows from the buffer size, not from the vertex count, so a foreign stride is
  // allowed: 100 vertices of 36 bytes are 3600 bytes, which a stride of 40 reads as 90.
  const uint32_t count = stride ? static_cast<uint32_t>(bytes / stride) : 0;
  const uint8_t* data = mesh.Vertices();
  auto at = [&](uint32_t v) {
    d3dx::Vector3 p;
    size_t off = static_cast<size_t>(v) * stride + pos;
    // A position that would run past the buffer is not read and comes back as the default vector.
    if (off + 12 <= bytes) std::memcpy(&p, data + off, 12);
    return p;
  };
  d3dx::Vector3 mn, mx;
  // Starts from the first vertex, so that a mesh lying away from the origin does not get the
  // origin into its box.
  if (count > 0) mn = mx = at(0);
  for (uint32_t v = 1; v < count; ++v) {
    mn = d3dx::Vec3Minimize(mn, at(v));
    mx = d3dx::Vec3Maximize(mx, at(v));
  }
  d3dx::Vector3 centre = (mn + mx) / 2.0f;
  float radius = 0.0f;
  // Needs a second pass, as the centre is known only once the whole box is. The sphere holds every
  // vertex but need not be the smallest that does.
  for (uint32_t v = 0; v < count; ++v) {
    float d = d3dx::Vec3Length(at(v) - centre);
    if (d > radius) radius = d;
  }
  out.sphere.x = centre.x;
  out.sphere.y = centre.y;
  out.sphere.z = centre.z;
  out.sphere.radius = radius;
  BoundingBox& b = out.box;
  b.minX = mn.x, b.minY = mn.y, b.minZ = mn.z;
  b.maxX = mx.x, b.maxY = mx.y, b.maxZ = mx.z;
  b.sizeX = mx.x - mn.x, b.sizeY = mx.y - mn.y, b.sizeZ = mx.z - mn.z;
  b.halfX = b.sizeX / 2, b.halfY = b.sizeY / 2, b.halfZ = b.sizeZ / 2;
}

bool CRenderContext::HasResolutionSuffix(const std::string& name) { return ::HasResolutionSuffix(name); }

int32_t AdjustFVF_core(d3dx::Mesh*& mesh, d3dx::Mesh** destination, bool replace, bool useDeclaration) {
  if (!mesh) return 0;
  // Asked before the source may be released below.
  const bool hadDiffuse = mesh->OffsetOf(gfx::DeclUsage::Color, 0) >= 0;
  gfx::Device* device = g_pRenderContext && g_pRenderContext->m_pDevice ? g_pRenderContext->m_pDevice : nullptr;
  d3dx::Mesh* clone = nullptr;
  const gfx::Result r = useDeclaration
                            ? mesh->CloneMesh(d3dx::kMeshManaged, kTangentVertexElements, device, &clone)
                            : mesh->CloneMeshFVF(d3dx::kMeshManaged, kFVF_Vertex3D, device, &clone);
  if (gfx::Failed(r) || !clone) {
    if (useDeclaration) GetStdUtils().Assert("AdjustFVF_core()::Failed to CloneMesh");
    // A failed clone into the plain layout leaves everything as it was.
    return 0;
  }
  if (replace) {
    // `mesh` is a reference, so the caller's pointer moves to the clone and the caller then owns
    // the clone's reference.
    mesh->Release();
    mesh = clone;
  } else if (destination) {
    // A destination that already names the source is not released, because the source has to
    // outlive the copy.
    if (*destination && *destination != mesh) (*destination)->Release();
    *destination = clone;
  } else {
    // With nowhere to hand the clone, its reference is dropped here.
    clone->Release();
    return 0;
  }
  if (!hadDiffuse) {
    // White with alpha 0, at byte 24 of every vertex.
    const uint32_t white = 0x00FFFFFFu;
    uint8_t* bytes = nullptr;
    if (gfx::Succeeded(clone->LockVertexBuffer(0, &bytes))) {
      // The colour sits behind position and normal, three four-byte floats each. The stride is the
      // clone's own, as the two layouts may differ in size.
      const uint32_t stride = clone->GetNumBytesPerVertex();
      for (uint32_t v = 0; v < clone->GetNumVertices(); ++v)
        std::memcpy(bytes + static_cast<size_t>(v) * stride + 24, &white, 4);
      clone->UnlockVertexBuffer();
    }
  }
  // Runs for replaced and copied meshes alike, overwriting normals carried over from the source.
  d3dx::ComputeNormals(clone, nullptr);
  return 0;
}

void CRenderContext::AdjustFVF(d3dx::Mesh*& mesh, bool useDeclaration) {
  AdjustFVF_core(mesh, nullptr, true, useDeclaration);
}

void CRenderContext::AdjustFVFCopy(d3dx::Mesh* source, d3dx::Mesh*& destination, bool useDeclaration) {
  AdjustFVF_core(source, &destination, false, useDeclaration);
}

TLVertex* CRenderContext::SetTLVertex(TLVertex* out, float x, float y, float z, float rhw, float r, float g, float b,
                                      float a, float u0, float v0, float u1, float v1, float u2, float v2, float u3,
                                      float v3) {
  out->x = x;
  out->y = y;
  out->z = z;
  out->rhw = rhw;
  // Alpha goes last here, while PackColor in SetVertex3D takes it first.
  out->diffuse = PackColorRounded(r, g, b, a);
  out->u0 = u0, out->v0 = v0, out->u1 = u1, out->v1 = v1;
  out->u2 = u2, out->v2 = v2, out->u3 = u3, out->v3 = v3;
  return out;
}

void CRenderContext::ClampColor(float rgb[3]) {
  for (int i = 0; i < 3; ++i)
    if (rgb[i] > 1.0f) rgb[i] = 1.0f;
}

void CRenderContext::SetPixelShaderConstant(uint32_t reg, float x, float y, float z, float w) {
  // Without a device the call is ignored, whereas the transform helpers assert.
  if (!m_pDevice) return;
  const float v[4] = {x, y, z, w};
  m_pDevice->SetPixelShaderConstantF(reg, v, 1);
}

gfx::PresentParameters& GetPresentParameters(gfx::PresentParameters& out, uint32_t width, uint32_t height,
                                             gfx::Format format, bool verticalSync, int32_t, bool fullScreen) {
  auto driver = []() {
    gfx::Driver* d = g_pRenderContext ? g_pRenderContext->m_pDirect3D : nullptr;
    if (!d) GetStdUtils().Assert("GetD3D is NULL");
    return d;
  };
  // Cleared first, because full screen without vertical sync sets neither refresh rate nor
  // interval and relies on the defaults.
  out = gfx::PresentParameters();
  out.backBufferWidth = width;
  out.backBufferHeight = height;
  out.backBufferCount = 0;
  out.multiSampleType = 0;
  if (fullScreen) {
    out.windowed = false;
    out.backBufferFormat = format;
    if (verticalSync) {
      out.fullScreenRefreshRateInHz = 60;
      out.presentationInterval = gfx::kPresentIntervalOne;
    }
  } else {
    // A window takes the desktop's format and presents at once, so `format` and `verticalSync`
    // count in full screen only.
    gfx::DisplayMode mode;
    driver()->GetAdapterDisplayMode(0, mode);
    out.backBufferFormat = mode.format;
    out.windowed = true;
    out.presentationInterval = gfx::kPresentIntervalImmediate;
  }
  out.swapEffect = gfx::kSwapEffectDiscard;
  out.enableAutoDepthStencil = true;
  out.flags = gfx::kPresentFlagLockableBackBuffer;
  // Must follow the branches above, since the check depends on the back buffer format chosen
  // there. The D16 fallback has no stencil bits.
  bool d24s8 = gfx::Succeeded(driver()->CheckDeviceFormat(0, gfx::DeviceType::Hal, out.backBufferFormat, 0,
                                                          gfx::ResourceType::Texture, gfx::Format::D24S8));
  out.autoDepthStencilFormat = d24s8 ? gfx::Format::D24S8 : gfx::Format::D16;
  return out;
}

Vertex3D* CRenderContext::SetVertex3D(Vertex3D* out, float x, float y, float z, float a, float r, float g, float b,
                                      float u, float v) {
  *out = Vertex3D{x, y, z, 0.0f, 0.0f, 0.0f, CStdUtils::PackColor(a, r, g, b), u, v};
  return out;
}
