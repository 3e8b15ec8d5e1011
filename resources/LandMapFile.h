#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

// One follow-up step of a stair cell: x, layer and y offsets.
struct LandMapStep {
  int32_t dx = 0;
  int32_t dlayer = 0;
  int32_t dy = 0;
};

// One cell of a land-map layer: the mesh kind it shows and whether a walker
// can enter it. Stair cells (kind 2) carry their follow-up steps, keyed by
// direction bit (1, 2, 4, 8).
struct LandMapCell {
  std::unordered_map<int32_t, LandMapStep> moves;
  uint8_t passable = 0;
  int32_t directionBits = 0;  // the keys present in moves
  int32_t reserved[4] = {};
  int16_t kind = -1;  // the index of the cell's mesh; -1 no mesh

  // Kind, passability and the stair moves of a cell of that kind.
  void SetKind(int16_t value);
};

// One layer file of a land map, read in place from its bytes:
//   16..19 width, 20..23 height (int32), 28 + 260 n: mesh name n (n < 15),
//   3928: mesh name 15 (256 bytes), 4184: width x height int16 cell kinds,
//   row by row, x fastest. All little-endian.
class LandMapFile {
 public:
  static constexpr size_t kHeaderSize = 4184;
  static constexpr int kMeshCount = 16;
  // The largest layer a file may declare (width x height); a file that
  // declares more is refused, so that a broken header cannot make the
  // reader build millions of cells.
  static constexpr int64_t kMaxCells = 65536;

  enum Result { kOk, kShort, kTooLarge };

  // Takes the bytes (they must outlive the reader). A file shorter than its
  // header, or one declaring more than kMaxCells cells, is not read.
  Result Read(const uint8_t* data, size_t size);

  const uint8_t* Header() const { return m_pData; }
  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }
  // The name in its field; a name without a NUL ends with the field.
  const std::string& MeshName(int n) const { return m_Names[n]; }
  // The kind of the cell at this index in file order; 0 past the end of
  // the file's data (the map reads no further than StoredCells).
  int16_t Kind(size_t index) const;
  // How many whole cell values the file holds.
  size_t StoredCells() const { return m_CellBytes / 2; }

 private:
  const uint8_t* m_pData = nullptr;
  size_t m_CellBytes = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  std::string m_Names[kMeshCount];
};
