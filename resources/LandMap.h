#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "resources/LandMapFile.h"
#include "resources/Resource.h"

class CMesh;

// The land map resource (kind 3): four stacked tile layers, -3 to 0, each a
// grid of width x height cells that name one of sixteen meshes and say
// whether a walker can enter them. A map named "maze" reads its layers from
// the land-map files "maze\-3" .. "maze\0", which share one header: the
// size and the sixteen mesh names. The tiled background draws the cells'
// meshes, the dungeon walk moves over them.
class CLandMap : public CResource {
 public:
  static constexpr int kFirstLayer = -3;
  static constexpr int kLastLayer = 0;

  CLandMap();
  ~CLandMap() override;

  // Reads the four layer files; a missing one is skipped. Returns 1.
  int Load() override;
  // Deletes every cell of every layer; size, header and meshes stay.
  void Unload() override;

  // The cell, or null outside the map or for a layer that does not exist.
  LandMapCell* GetCell(int32_t x, int32_t layer, int32_t y);
  // The mesh of the cell's kind; null where GetCell is null, for a
  // negative kind, a kind of 16 or more, or a name that matched no mesh.
  CMesh* GetCellMesh(int32_t x, int32_t layer, int32_t y);
  // Nothing for a negative size; else stores the size and gives each layer
  // from first to last fresh cells (not passable, kind -1, no moves).
  void CreateLayers(int32_t width, int32_t height, int32_t firstLayer, int32_t lastLayer);
  // Reads one layer file's bytes into the layer. The first file read sizes
  // the map and looks up the meshes. False for a file that counts as
  // missing (shorter than its header, or too large).
  bool ReadLayer(int32_t layer, const uint8_t* data, size_t size);

  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  const std::vector<CMesh*>& GetMeshes() const { return m_Meshes; }
  bool HasLayer(int32_t layer) const { return m_Layers.count(layer) != 0; }

  std::array<uint8_t, LandMapFile::kHeaderSize> m_Header{};

 private:
  std::vector<CMesh*> m_Meshes;  // sixteen entries once a file was read; not owned
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  std::unordered_map<int32_t, std::vector<std::unique_ptr<LandMapCell>>> m_Layers;
  bool m_Sized = false;  // the first file of this load was read
};
