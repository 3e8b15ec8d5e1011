/*
 * Builds camera-facing squares and draws them as one additive triangle list straight from the
 * caller's memory. A caller gets six corners per square from FlareQuadCorners, writes them into
 * vertices, and hands the whole array to DrawFlareQuads.
 */
#include "render/FlareQuads.h"

#include "core/RenderHelpers.h"
#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "resources/CommonResources.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

void FlareQuadCorners(const d3dx::Vector3& eye, const d3dx::Vector3& up, const d3dx::Vector3& at, float size,
                      d3dx::Vector3 out[6]) {
  const d3dx::Vector3 d = d3dx::Vec3Normalize(at - eye);
  // The sideways axis is perpendicular to both `up` and the view line, so `up` must not be
  // parallel to that line. The second cross product then tilts the upward axis to match the view.
  const d3dx::Vector3 r = d3dx::Vec3Normalize(d3dx::Vec3Cross(up, d));
  const d3dx::Vector3 u = d3dx::Vec3Normalize(d3dx::Vec3Cross(d, r));
  const d3dx::Vector3 a = u * size;
  const d3dx::Vector3 b = r * size;
  // With size 2, the first corner lies 2 up and 2 to the negative side of `at`; both triangles
  // share the diagonal from -a - b to a + b.
  const d3dx::Vector3 corners[6] = {a - b, a + b, -a - b, -a - b, a + b, -a + b};
  for (int k = 0; k < 6; ++k) out[k] = at + corners[k];
}

void DrawFlareQuads(const Vertex3D* vertices, uint32_t quads, gfx::VertexShader* vertexShader,
                    gfx::PixelShader* pixelShader) {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc || quads == 0) return;
  // The corners are already in world space, so an object transform left on the device would
  // displace them.
  SetDeviceWorldTransform(d3dx::MatrixIdentity());
  RenderStateBlock states;
  states.blend = 1;
  states.z = 2;
  states.cull = 0;
  bc->ApplyRenderState(states);
  bc->SetShaderMatrices();
  bc->SetVertexFormat(0);
  bc->SetShaders(vertexShader, pixelShader);
  CTexture* flare = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("flareadd") : nullptr;
  bc->SetTextureStage(0, flare ? flare->GetTexture() : nullptr, 1, 1);
  // Vertex colours as they are: no lighting for the fixed-function draw.
  bc->SetLighting(0);
  // The count is in triangles: 3 squares give 6 triangles and read 18 vertices.
  if (gfx::Device* device = bc->GetDevice())
    device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 2 * quads, vertices, sizeof(Vertex3D));
  bc->SetLighting(1);
}
