#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Position.h"
#include "platform/d3dx/Image.h"
#include "platform/d3dx/Math.h"
#include "resources/HeightFieldGrid.h"
#include "resources/Resource.h"
#include "resources/ThreadElement.h"

class CSoundShard;
class CHeightField;

// The loading job of a height field: a loading worker builds the field into
// one of its own, which the resource takes over on the main thread.
class CHeightFieldThreadElement : public CThreadElement {
 public:
  CHeightFieldThreadElement();
  ~CHeightFieldThreadElement() override;

  std::unique_ptr<CHeightField> m_pBuilt;
  // The script had no "this.SetSize" (said on the main thread).
  bool m_Unsized = false;
};

// A cell that leads elsewhere: the game takes the name as its destination.
class CHeightFieldPortal {
 public:
  std::string m_Name;
  CPosition3D m_Cell;  // x, y, z
  d3dx::Vector3 m_Position;
};

// A sounding object: the sound effect of that name plays looping at the
// position from the game's scene start until the object is deleted.
class CHeightFieldEntity {
 public:
  CHeightFieldEntity();
  virtual ~CHeightFieldEntity();  // stops the playing copy
  CHeightFieldEntity(const CHeightFieldEntity&) = delete;
  CHeightFieldEntity& operator=(const CHeightFieldEntity&) = delete;

  d3dx::Vector3 m_Position;
  std::string m_Name;
  std::unique_ptr<CSoundShard> m_pSound;  // none until started
};

// The height field resource (kind 14): the walkable space of the
// third-person game as a 3-D cell grid, built from its script (".idx") and
// one picture per layer, with portals and sounding objects.
//
// The script's "this.SetSize" box becomes solid, inside a free border one
// cell wide. Layer N (N from y0 to y1 - 1) is the height-field resource
// named by the field's name and N ("field0"): a picture, or a ".txt" alias
// whose "SetAlias,name" line names another picture in the same folder.
class CHeightField : public CResource {
 public:
  // The most aliases followed for one layer.
  static constexpr int kMaxAliasHops = 16;

  CHeightField();
  ~CHeightField() override;

  // Builds the field; always 0. A script without "this.SetSize" leaves the
  // field empty with a Caution; no ".idx" file gives an empty field.
  int Load() override;
  void Unload() override;
  // A loading pass builds the field on a loading worker (its file reading,
  // picture decoding and grid filling) and FinishLoad takes it over here.
  CThreadElement* BeginLoad() override;
  void FinishLoad(CThreadElement* job) override;
  virtual void Reserved() {}

  // Builds the field from script text (what Load does after reading the
  // ".idx"). A script without "this.SetSize" leaves the field empty with a
  // Caution; one whose box is too large to hold leaves it empty too (false).
  bool Build(const char* script, size_t size);

  // Indices counted from the minima; null outside.
  HeightFieldCell* GetCell(int32_t x, int32_t y, int32_t z) { return m_Grid.Get(x, y, z); }
  // The first portal of that cell, or null.
  CHeightFieldPortal* FindPortal(int32_t x, int32_t y, int32_t z);
  // Starts every named object's sound effect looping at its position.
  void StartObjectSounds();
  void CreateCells(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1);
  void ClearCells() { m_Grid.Clear(); }

  const HeightFieldGrid& GetGrid() const { return m_Grid; }
  const std::vector<std::unique_ptr<CHeightFieldPortal>>& GetPortals() const { return m_Portals; }
  const std::vector<std::unique_ptr<CHeightFieldEntity>>& GetObjects() const { return m_Objects; }

 private:
  // The layer picture read last: its name and pixels, or that it could not
  // be read.
  struct LayerPicture {
    std::string name;
    bool read = false;
    d3dx::ImageResult result = d3dx::ImageResult::Ok;
    d3dx::Image image;
  };
  // Reads layer picture N into its layer; a missing or unreadable one is
  // skipped. Layers whose aliases name the picture read last (`last`) take
  // it without decoding it again.
  void ReadLayer(int32_t layer, LayerPicture& last);
  static void DecodeLayerPicture(const std::string& name, const uint8_t* data, size_t size, LayerPicture& out);

  enum class BuildResult { kBuilt, kUnsized, kFailed };
  // Build without the Caution of a script without size.
  BuildResult BuildField(const char* script, size_t size);
  // Reads the ".idx" and builds the field; true when its script had no size.
  bool LoadFile();
  void CautionUnsized();
  static unsigned LoadJob(CThreadElement* job);

  CHeightFieldThreadElement m_Job;
  HeightFieldGrid m_Grid;
  int32_t m_Box[6] = {};  // the script's solid box
  std::vector<std::unique_ptr<CHeightFieldPortal>> m_Portals;
  std::vector<std::unique_ptr<CHeightFieldEntity>> m_Objects;
};
