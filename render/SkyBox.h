#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"

class CCamera;
class CMesh;
class CResource;
class CCommandTable;

// The sky: the mesh "skybox" drawn around the viewer by a camera at the
// origin that looks where the followed camera looks, so that it never moves
// with the player. Its six face textures are also copied into the faces of
// the renderer's environment cube. Created dead; "SkyBox.Show" shows it and
// every level change hides it. Drawn first in the main scene (mode 1) and,
// mirrored at the water, in the reflection pass (mode 4).
class CSkyBox : public CObject {
 public:
  CSkyBox();
  ~CSkyBox() override;

  // CObject::Reset, follow the main camera.
  void Reset() override;
  // Bit 0 the main pass, bit 2 (only without bit 0) the reflection pass.
  void RenderWithMode(int32_t mode) override;

  // Reloads the six face textures from the level folder (as
  // "texture\<face name>" under it) without threaded loading, then fills
  // the cube; with a face missing, the Caution "Skybox Resource Missing" and
  // nothing is reloaded.
  void LoadFaces(const char* folder);
  // Copies each face texture into its face of the environment cube: the
  // faces of the last LoadFaces of this level while the resource manager
  // still holds them, else the textures of the face names. The render
  // target in use before is bound again afterwards.
  void BuildCube();
  // Builds the cube again when the cube or a face's device texture is not
  // the one it was built from: a cube made again after a device reset, or
  // a face loaded again after it (or by a texture reset), is filled once it
  // is there. The renderer asks for it before each frame's scene.
  void RefreshCube();
  // Finds the six face textures by name; false when one is missing (the
  // faces found are kept).
  bool LookUpFaces();

  // The face textures, in cube-face order +X, -X, +Y, -Y, +Z, -Z.
  static const char* const kFaceNames[6];

  uint8_t m_FollowCamera = 1;
  CCamera* m_pFollowedCamera = nullptr;  // not owned
  CMesh* m_pMesh = nullptr;              // "skybox", owned by the resource manager
  CResource* m_pFaces[6] = {};           // owned by the resource manager

 private:
  // The faces to copy, as BuildCube describes.
  void ChooseFaces();

  bool m_FacesLoaded = false;   // m_pFaces are those of the last LoadFaces
  std::string m_FacesLevel;     // the level that LoadFaces ran in
  uint64_t m_CubeFrom[6] = {};  // serials of the face textures the cube was built from
  uint64_t m_CubeBuilt = 0;     // and of the cube
};

// "SkyBox" / "Skybox" rows.
void RegisterSkyBoxCommands(CCommandTable& table);

// The one instance, created and deleted by the engine object.
extern CSkyBox* g_pSkyBox;
