/*
 * Builds stacked grids of tile cells from one file per layer and finds a cell or its mesh by
 * position. Load drops the old cells and hands each file it can open to ReadLayer; the first one
 * accepted fixes the size, creates the layers and looks up the meshes, and later ones fill in
 * their own layer. The map owns the cells, so a pointer from GetCell ends with Unload or when
 * CreateLayers replaces its layer.
 */
#include "resources/LandMap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/StdUtils.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

CLandMap::CLandMap() = default;

CLandMap::~CLandMap() { Unload(); }

int CLandMap::Load() {
  // A load starts from nothing: a map whose first file cannot size it has
  // no layers, not those of an earlier load.
  Unload();
  m_Sized = false;
  for (int32_t layer = kFirstLayer; layer <= kLastLayer; ++layer) {
    const std::string path = m_Path + "\\" + std::to_string(layer);
    CResourceStream stream;
    stream.SetSource(RESOURCE_LAND_MAP, path.c_str(), m_Root.c_str());
    if (!stream.Open()) continue;
    ReadLayer(layer, stream.GetData(), MeshStreamBytes(stream));
    stream.Close();
  }
  return 1;
}

bool CLandMap::ReadLayer(int32_t layer, const uint8_t* data, size_t size) {
  LandMapFile file;
  const LandMapFile::Result result = file.Read(data, size);
  const std::string where = m_Path + "\\" + std::to_string(layer);
  if (result == LandMapFile::kShort) {
    GetStdUtils().Report("CLandMap::Load - File Shorter Than Its Header", where.c_str());
    return false;
  }
  if (result == LandMapFile::kTooLarge) {
    GetStdUtils().Report("CLandMap::Load - Map Too Large", where.c_str());
    return false;
  }
  std::memcpy(m_Header.data(), file.Header(), m_Header.size());
  // The first file accepted need not be layer -3: if that one is missing, layer -2 sizes the map
  // for all four.
  if (!m_Sized) {
    m_Sized = true;
    if (file.Width() < 0 || file.Height() < 0) {
      GetStdUtils().Report("CLandMap::Load - Negative Map Size, No Layers", where.c_str());
    }
    CreateLayers(file.Width(), file.Height(), kFirstLayer, kLastLayer);
    m_Meshes.clear();
    for (int n = 0; n < LandMapFile::kMeshCount; ++n) {
      CResource* found =
          g_pResourceController ? g_pResourceController->GetResource(RESOURCE_MESH, file.MeshName(n).c_str()) : nullptr;
      // A name without a mesh still adds a null entry, so that the index in m_Meshes stays equal
      // to the cell kind.
      m_Meshes.push_back(dynamic_cast<CMesh*>(found));
    }
  } else if (m_Layers.count(layer) && (file.Width() != m_Width || file.Height() != m_Height)) {
    // Read with the first file's size, as every layer is.
    GetStdUtils().Report("CLandMap::Load - Layer Size Differs From The First, Read As The First", where.c_str());
  }
  auto it = m_Layers.find(layer);
  // After a negative size there are no layers to fill, yet the file itself was readable, hence
  // true.
  if (it == m_Layers.end()) return true;
  // Reading stops where the file's data ends: the cells past it keep
  // kind -1 (no mesh, not passable) rather than becoming floor.
  const size_t count = std::min(it->second.size(), file.StoredCells());
  if (count < it->second.size()) GetStdUtils().Report("CLandMap::Load - Short Cell Data, Rest Left Empty", where.c_str());
  // With a 4 x 4 map and 20 bytes of cell data, count is 10: cells 0 to 9 get their kind and the
  // last 6 stay at -1.
  for (size_t i = 0; i < count; ++i) it->second[i]->SetKind(file.Kind(i));
  return true;
}

void CLandMap::Unload() { m_Layers.clear(); }

void CLandMap::CreateLayers(int32_t width, int32_t height, int32_t firstLayer, int32_t lastLayer) {
  if (width < 0 || height < 0) return;
  m_Width = width;
  m_Height = height;
  const size_t count = size_t(width) * size_t(height);
  for (int32_t layer = firstLayer; layer <= lastLayer; ++layer) {
    std::vector<std::unique_ptr<LandMapCell>> cells(count);
    for (auto& cell : cells) cell = std::make_unique<LandMapCell>();
    m_Layers[layer] = std::move(cells);
  }
}

LandMapCell* CLandMap::GetCell(int32_t x, int32_t layer, int32_t y) {
  if (x < 0 || x >= m_Width || y < 0 || y >= m_Height) return nullptr;
  auto it = m_Layers.find(layer);
  if (it == m_Layers.end()) return nullptr;
  // Must match the file order, x fastest: at width 10, the cell x 3, y 2 has index 3 + 10 * 2 =
  // 23.
  const size_t index = size_t(x) + size_t(m_Width) * size_t(y);
  return index < it->second.size() ? it->second[index].get() : nullptr;
}

CMesh* CLandMap::GetCellMesh(int32_t x, int32_t layer, int32_t y) {
  const LandMapCell* cell = GetCell(x, layer, y);
  if (!cell || cell->kind < 0 || cell->kind >= LandMapFile::kMeshCount) return nullptr;
  return size_t(cell->kind) < m_Meshes.size() ? m_Meshes[size_t(cell->kind)] : nullptr;
}
