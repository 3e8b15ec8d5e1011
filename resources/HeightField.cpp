/*
 * Builds a cell grid from an ".idx" script and one picture per layer, either directly or in two
 * phases for a loading pass. In the second case BeginLoad gives the job a field of its own,
 * LoadJob fills that one, and FinishLoad moves its contents here. Both routes end in BuildField,
 * which reads the script, makes the solid box and has ReadLayer overwrite its cells from the
 * pictures. The old contents are unloaded first, so a failed build leaves no cells, portals or
 * objects.
 */
#include "resources/HeightField.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "platform/d3dx/ImageLoader.h"
#include "resources/HeightFieldScript.h"
#include "resources/Mesh.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "sound/PlaySound.h"
#include "sound/SoundShard.h"

// Defined here because the header only forward-declares CSoundShard, and deleting through the
// unique_ptr needs the complete type.
CHeightFieldEntity::CHeightFieldEntity() = default;
CHeightFieldEntity::~CHeightFieldEntity() = default;

CHeightFieldThreadElement::CHeightFieldThreadElement() = default;
CHeightFieldThreadElement::~CHeightFieldThreadElement() = default;

CHeightField::CHeightField() = default;

CHeightField::~CHeightField() { Unload(); }

int CHeightField::Load() {
  if (LoadFile()) CautionUnsized();
  return 0;
}

CThreadElement* CHeightField::BeginLoad() {
  Unload();
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CHeightField::LoadJob);
  m_Job.m_pBuilt = std::make_unique<CHeightField>();
  // The job's field reads its files through its own path and root, so it needs the same ones.
  m_Job.m_pBuilt->SetPath(m_Path.c_str(), m_Root.c_str());
  m_Job.m_Unsized = false;
  return &m_Job;
}

unsigned CHeightField::LoadJob(CThreadElement* element) {
  auto* job = static_cast<CHeightFieldThreadElement*>(element);
  // Touches only the job's field; a missing size is noted here for FinishLoad to announce.
  job->m_Unsized = job->m_pBuilt && job->m_pBuilt->LoadFile();
  return 0;
}

void CHeightField::FinishLoad(CThreadElement* element) {
  // The built field is reset once taken over, so a second call for the same job does nothing.
  if (element != &m_Job || !m_Job.m_pBuilt) return;
  CHeightField& built = *m_Job.m_pBuilt;
  Unload();
  m_Grid = std::move(built.m_Grid);
  std::copy(std::begin(built.m_Box), std::end(built.m_Box), m_Box);
  m_Portals = std::move(built.m_Portals);
  m_Objects = std::move(built.m_Objects);
  m_Job.m_pBuilt.reset();
  // The Caution's box is shown from the main thread.
  if (m_Job.m_Unsized) CautionUnsized();
  m_Job.m_Unsized = false;
}

bool CHeightField::LoadFile() {
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("CHeightField::Load");
  Unload();
  CResourceStream stream;
  stream.SetSource(RESOURCE_HEIGHT_FIELD, m_Path.c_str(), m_Root.c_str());
  const bool opened = stream.Open();
  log.Report(m_Path.c_str());
  bool unsized = false;
  if (opened && stream.GetExtension() == ".idx") {
    unsized = BuildField(reinterpret_cast<const char*>(stream.GetData()), MeshStreamBytes(stream)) ==
              BuildResult::kUnsized;
  }
  // The script is read straight from the stream's data, so closing waits until the build is done.
  stream.Close();
  log.EndPeriod("CHeightField::Load");
  return unsized;
}

void CHeightField::CautionUnsized() {
  // A broken data file leaves this field out; it never ends the program.
  GetStdUtils().Caution("CHeightField::Load - Invalid Script (not Initialized)", m_Path.c_str());
}

bool CHeightField::Build(const char* script, size_t size) {
  const BuildResult result = BuildField(script, size);
  if (result == BuildResult::kUnsized) CautionUnsized();
  return result == BuildResult::kBuilt;
}

CHeightField::BuildResult CHeightField::BuildField(const char* script, size_t size) {
  CStdUtils& log = GetStdUtils();
  Unload();
  HeightFieldScript s;
  s.Read(script, size);
  // Leaves before portals or objects are made, so a script without a size adds nothing.
  if (!s.sized) return BuildResult::kUnsized;
  // Only logged: the build goes on, and CreateFromBox then blocks no cells.
  if (s.box[0] > s.box[1] || s.box[2] > s.box[3] || s.box[4] > s.box[5]) {
    log.Report("CHeightField::Load - Inverted Size, Empty Box", m_Path.c_str());
  }
  for (const HeightFieldScript::Portal& p : s.portals) {
    auto portal = std::make_unique<CHeightFieldPortal>();
    portal->m_Name = p.name;
    portal->m_Cell.Set(p.cell[0], p.cell[1], p.cell[2]);
    portal->m_Position = d3dx::Vector3(p.position[0], p.position[1], p.position[2]);
    m_Portals.push_back(std::move(portal));
  }
  for (const HeightFieldScript::Object& o : s.objects) {
    auto object = std::make_unique<CHeightFieldEntity>();
    object->m_Position = d3dx::Vector3(o.position[0], o.position[1], o.position[2]);
    object->m_Name = o.name;
    m_Objects.push_back(std::move(object));
  }
  std::copy(std::begin(s.box), std::end(s.box), m_Box);

  log.BeginPeriod("CHeightField::Load::Initialize");
  // The border widens each axis by one cell at both ends: x from 0 to 9 becomes -1 to 10, which is
  // 12 cells.
  const bool built = m_Grid.CreateFromBox(m_Box);
  log.EndPeriod("CHeightField::Load::Initialize");
  if (!built) {
    log.Report("CHeightField::Load - Field Too Large, Not Built", m_Path.c_str());
    // Drops the portals and objects already added above.
    Unload();
    return BuildResult::kFailed;
  }
  log.BeginPeriod("CHeightField::Load::SetupGrid");
  LayerPicture last;
  // The upper bound is left out: y from 0 to 3 reads layers 0, 1 and 2, and the cells at y = 3
  // stay solid. The last picture is carried from layer to layer for reuse.
  for (int64_t layer = m_Box[2]; layer < m_Box[3]; ++layer) ReadLayer(static_cast<int32_t>(layer), last);
  log.EndPeriod("CHeightField::Load::SetupGrid");
  return BuildResult::kBuilt;
}

void CHeightField::DecodeLayerPicture(const std::string& name, const uint8_t* data, size_t size, LayerPicture& out) {
  d3dx::TextureLoadOptions options;
  // The picture keeps its own size: scaling it would blend the colours of
  // neighbouring cells.
  options.width = options.height = d3dx::kSizeDefaultNonPow2;
  // FillLayer is given level 0 alone, so smaller levels would be wasted.
  options.mipLevels = 1;
  // Must match the B, G, R, A byte order in which FillLayer reads texels.
  options.format = d3dx::ImageFormat::A8R8G8B8;
  options.colorKey = 0xFFFF00FFu;
  // Set even when decoding fails, so later layers naming the same bad picture don't decode it
  // again.
  out.name = name;
  out.image = d3dx::Image{};
  out.result = d3dx::LoadTextureFromMemory(data, size, options, out.image, nullptr);
  out.read = out.result == d3dx::ImageResult::Ok && !out.image.levels.empty();
}

void CHeightField::ReadLayer(int32_t layer, LayerPicture& last) {
  CStdUtils& log = GetStdUtils();
  // The path "maps/field" and layer 2 give "maps/field2".
  std::string name = m_Path + std::to_string(layer);
  std::set<std::string> seen;
  for (int hops = 0;; ++hops) {
    // The picture an earlier layer read is taken as it is.
    const bool again = !last.name.empty() && name == last.name;
    CResourceStream stream;
    if (!again) {
      stream.SetSource(RESOURCE_HEIGHT_FIELD, name.c_str(), m_Root.c_str());
      // A missing picture is skipped without a report, and the layer keeps the solid cells of the
      // box.
      if (!stream.Open()) return;
    }
    const size_t bytes = again ? 0 : MeshStreamBytes(stream);
    // Whatever isn't a ".txt" alias is treated as a picture.
    if (again || stream.GetExtension() != ".txt") {
      if (!again) DecodeLayerPicture(name, stream.GetData(), bytes, last);
      if (!last.read) {
        char line[128] = "CHeightField::Load - Unreadable Layer Picture";
        if (last.result == d3dx::ImageResult::TooLarge) {
          std::snprintf(line, sizeof line,
                        "CHeightField::Load - Layer Picture Too Large (at most %u a side and %llu pixels)",
                        d3dx::kMaxImageSide, static_cast<unsigned long long>(d3dx::kMaxImagePixels));
        }
        log.Report(line, name.c_str());
        return;
      }
      const d3dx::ImageLevel& level = last.image.levels[0];
      // Layer N is the y index N + 1 counted from the minimum: y = N when
      // the box starts at y0 = 0, as the fields are made.
      m_Grid.FillLayer(int64_t(layer) + 1, level.bytes.data(), level.width, level.height, level.pitch);
      return;
    }
    std::string target;
    if (!FindHeightFieldAlias(reinterpret_cast<const char*>(stream.GetData()), bytes, target)) {
      log.Report("CHeightField::Load - Layer Text Without SetAlias, Layer Skipped", name.c_str());
      return;
    }
    seen.insert(name);
    std::string folder;
    StdUtils::GetDirectory(folder, name.c_str());
    // The alias is taken relative to the file naming it: "maps/field1" with the alias "field0"
    // leads to "maps/field0".
    name = folder + target;
    // Catches a name whose alias was already followed, such as field1 to field2 and back to
    // field1.
    if (seen.count(name)) {
      log.Report("CHeightField::Load - Alias Loop, Layer Skipped", name.c_str());
      return;
    }
    // Bounds chains that never repeat: hops starts at 0, so 16 aliases are followed and the 17th
    // ends the search.
    if (hops + 1 > kMaxAliasHops) {
      log.Report("CHeightField::Load - Alias Chain Too Long, Layer Skipped", name.c_str());
      return;
    }
  }
}

void CHeightField::Unload() {
  m_Grid.Clear();
  m_Portals.clear();
  m_Objects.clear();
}

void CHeightField::CreateCells(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
  // Create frees the old grid before checking the size, so a refusal leaves no grid at all.
  if (!m_Grid.Create(x0, x1, y0, y1, z0, z1)) GetStdUtils().Report("CHeightField::CreateCells - Too Many Cells");
}

CHeightFieldPortal* CHeightField::FindPortal(int32_t x, int32_t y, int32_t z) {
  for (const auto& p : m_Portals) {
    if (p->m_Cell.m_X == x && p->m_Cell.m_Y == y && p->m_Cell.m_Z == z) return p.get();
  }
  return nullptr;
}

void CHeightField::StartObjectSounds() {
  for (const auto& object : m_Objects) {
    // Nameless objects and names without a sound effect stay silent.
    if (object->m_Name.empty()) continue;
    CSound* sound = FindSound(RESOURCE_SOUND_EFFECT, object->m_Name.c_str());
    if (!sound) continue;
    // The object owns the playing copy, so calling this again replaces it, and Unload destroys it
    // along with the object.
    object->m_pSound.reset(PlaySoundEx(sound, &object->m_Position, true, false, false));
  }
}
