#pragma once
// Meshes loaded from .x files the tests write, on the renderer over the
// recording device, with a resource manager of a temporary folder.
#include <memory>
#include <string>

#include "render/BitmapControler.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/SampleShaderResources.h"

namespace kelvo_test {

class MeshFixture {
 public:
  // With `sampleShaders` the renderer's built-in slots hold the sample
  // folder's shaders.
  explicit MeshFixture(bool sampleShaders = false) {
    if (sampleShaders) shaders = std::make_unique<SampleShaderResources>();
    created_ = r.Create();
    folder = std::make_unique<ResourceGameFolder>();
    folder->Write("resource/kelvo/readme.txt", "no kind folder above this file\n");
    controller = std::make_unique<CResourceController>();
    previousController_ = g_pResourceController;
    g_pResourceController = controller.get();
    previousRenderer_ = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
  }
  ~MeshFixture() {
    meshes_.clear();
    g_pBitmapControler = previousRenderer_;
    g_pResourceController = previousController_;
    controller->UnloadLevelResources();
    controller.reset();
    folder.reset();
  }
  bool ok() const { return created_; }

  std::string Root() const { return folder->EnginePath("resource\\kelvo"); }
  void Write(const std::string& relative, const std::string& bytes) { folder->Write("resource/kelvo/" + relative, bytes); }
  // Writes mesh\<name>.x (and the motion list when given) and loads it.
  CMesh* Load(const std::string& name, const std::string& file, const std::string& motions = "") {
    Write("mesh/" + name + ".x", file);
    if (!motions.empty()) Write("mesh/" + name + ".txt", motions);
    auto mesh = std::make_unique<CMesh>();
    mesh->SetPath(("mesh\\" + name).c_str(), Root().c_str());
    mesh->Load();
    meshes_.push_back(std::move(mesh));
    return meshes_.back().get();
  }
  // The same, registered as a level mesh resource of the manager.
  CMesh* LoadResource(const std::string& name, const std::string& file, const std::string& motions = "") {
    CMesh* mesh = Load(name, file, motions);
    meshes_.back().release();
    meshes_.pop_back();
    controller->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, name, mesh);
    return mesh;
  }
  // A texture resource of that name holding a device texture.
  CTexture* AddTexture(const std::string& name) {
    auto* t = new CTexture();
    r.device().CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t->m_pTexture);
    controller->AddResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, name, t);
    return t;
  }
  gfx::record::RecordDevice& device() { return r.device(); }

  std::unique_ptr<SampleShaderResources> shaders;
  RecordRenderer r;
  std::unique_ptr<ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;

 private:
  bool created_ = false;
  std::vector<std::unique_ptr<CMesh>> meshes_;
  CResourceController* previousController_ = nullptr;
  CBitmapControler* previousRenderer_ = nullptr;
};

}  // namespace kelvo_test
