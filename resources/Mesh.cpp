/*
 * Loads a mesh from an X file, as an animated hierarchy or a plain mesh, and keeps its materials,
 * textures, bounds and motions. BeginLoad empties the mesh and sets up the job, LoadJob reads the
 * file into that job, possibly on another thread, and FinishLoad moves the results into the mesh
 * and has PrepareMesh convert the vertices and measure the bounds. The job works with the mesh's
 * own texture table, so Unload cancels pending work before it frees that table.
 */
#include "resources/Mesh.h"

#include <cstdio>

#include "foundation/StdUtils.h"
#include "platform/d3dx/MeshCompute.h"
#include "platform/d3dx/MeshLoader.h"
#include "platform/d3dx/XFileReader.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/VertexRecords.h"
#include "resources/MeshHierarchy.h"
#include "resources/MeshTexture.h"
#include "resources/MeshVertexCache.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/ThreadElementQueue.h"

namespace {

// 1e-5 as a float, widened: how far before its end a motion that plays once
// stops.
const double kMotionEndMargin = static_cast<double>(0.00001f);

gfx::Device* LoadingDevice() { return g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr; }

}  // namespace

// Drops the folder and the last extension only: "tex\wall.v2.tga" gives "wall.v2". The folder goes
// first, so a dot in a folder name does no harm.
std::string TextureFileTitle(const std::string& file) {
  const size_t slash = file.find_last_of("\\/");
  std::string title = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = title.find_last_of('.');
  if (dot != std::string::npos) title.erase(dot);
  return title;
}

// The bytes of a stream without the NUL a loose file gets.
size_t MeshStreamBytes(const CResourceStream& stream) {
  // A size of zero or below counts as empty, which also keeps the test below from reading in front
  // of the data.
  size_t size = stream.GetSize() > 0 ? static_cast<size_t>(stream.GetSize()) : 0;
  if (stream.GetOrigin() == 0 && size > 0 && stream.GetData()[size - 1] == 0) --size;
  return size;
}

CMeshThreadElement::CMeshThreadElement() = default;

CMeshThreadElement::~CMeshThreadElement() { ClearResults(); }

CMesh* CMeshThreadElement::Mesh() const { return static_cast<CMesh*>(m_pOwner); }

// Frees what the job made and nobody took over. FinishLoad nulls the pointers it takes, so they
// are not released twice; the textures belong to the table and are only forgotten here.
void CMeshThreadElement::ClearResults() {
  if (m_pMesh) m_pMesh->Release();
  m_pMesh = nullptr;
  delete m_pHierarchy;
  m_pHierarchy = nullptr;
  m_Materials.clear();
  m_NormalTextures.clear();
  m_DiffuseTextures.clear();
  m_Kind = 0;
}

CMesh::CMesh() { ResetFields(); }

CMesh::~CMesh() {
  CancelLoadingJobs(this);
  Unload();
}

// Nulls m_pMesh without releasing it, so it suits only a mesh that holds none, as in the
// constructor.
void CMesh::ResetFields() {
  m_Motions.clear();
  m_Kind = 0;
  m_pMesh = nullptr;
  m_AttributeTable.clear();
  m_pHierarchy.reset();
  m_FaceCount = m_BytesPerVertex = m_MaterialCount = 0;
  m_Materials.clear();
  m_DiffuseTextures.clear();
  m_NormalTextures.clear();
  m_Bump = 0;
  m_Bounds = MeshBounds();
  m_pLowDetail = m_pMiddle = m_pArmorBroken = this;
  m_DrawMode = 0;
  m_CurrentSet = 0;
  m_MotionLength = 0.0;
  m_Crossfade = 1;
}

// The kind decides which pointer counts: 0 needs the plain mesh, 1 the hierarchy.
bool CMesh::IsLoaded() const { return (m_Kind == 0 && m_pMesh) || (m_Kind == 1 && m_pHierarchy); }

CThreadElement* CMesh::BeginLoad() {
  Unload();
  m_pTextures = std::make_unique<CMeshTexture>();
  m_pVertexCache = std::make_unique<CMeshVertexCache>();
  // Comes after Unload, which has cancelled any job still writing to these results.
  m_Job.ClearResults();
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CMesh::LoadJob);
  m_Job.m_pTextureTable = m_pTextures.get();
  return &m_Job;
}

int CMesh::Load() {
  BeginLoad();
  if (g_ThreadedLoading && g_pThreadElementQueue) {
    g_pThreadElementQueue->Push(1, &m_Job);
  } else {
    LoadJob(&m_Job);
    FinishLoad(&m_Job);
  }
  // For a queued job this is the state at this moment: -1 as long as FinishLoad has not run.
  return IsLoaded() ? 0 : -1;
}

// Puts its results in the job and leaves the mesh's own fields to FinishLoad. It returns 0 on
// failure too; a failed load shows as a job with neither mesh nor hierarchy.
unsigned CMesh::LoadJob(CThreadElement* element) {
  auto* job = static_cast<CMeshThreadElement*>(element);
  CStdUtils& log = GetStdUtils();
  log.Report(job->m_Path.c_str(), "Mesh Loading");
  log.BeginPeriod(job->m_Path.c_str());
  job->ClearResults();

  // The file is read once for both tries. Only a file with animation sets
  // can make an animated hierarchy; any other one goes straight to the
  // plain mesh.
  CResourceStream stream;
  bool opened = stream.SetSource(RESOURCE_MESH, job->m_Path.c_str(), job->m_Root.c_str()) && stream.Open();
  // A file not opened is asked for once more, as the plain load asked after
  // the hierarchy's try: one found but not read is said twice, as before.
  if (!opened) opened = stream.Open();
  d3dx::XFileData file;
  std::string error;
  const bool read = opened && d3dx::ReadXFile(stream.GetData(), MeshStreamBytes(stream), file, error);
  if (read && !file.animationSets.empty()) {
    auto* hierarchy = new MeshHierarchy(job);
    if (hierarchy->Load(file) == 0) {
      job->m_pHierarchy = hierarchy;
      job->m_Kind = 1;
    } else {
      delete hierarchy;
    }
  }
  // Reached without animation sets and also when the hierarchy failed to load. A file that opened
  // but could not be parsed comes here as well, so that its error gets logged.
  if (opened && !job->m_pHierarchy) {
    std::vector<d3dx::ExtendedMaterial> materials;
    uint32_t count = 0;
    if (read) {
      d3dx::LoadMeshFromXFile(file, d3dx::kMeshManaged, LoadingDevice(), nullptr, &materials, &count, &job->m_pMesh,
                              &error);
    }
    if (!job->m_pMesh && !error.empty()) log.Report(job->m_Path.c_str(), error.c_str());
    if (job->m_pMesh) {
      CMeshTexture* table = job->m_pTextureTable;
      job->m_Materials.resize(count);
      job->m_DiffuseTextures.assign(count, nullptr);
      job->m_NormalTextures.assign(count, nullptr);
      for (uint32_t i = 0; i < count; ++i) {
        gfx::Material m = materials[i].material;
        // The X format's material carries no ambient colour, so the diffuse one serves for both.
        m.ambient = m.diffuse;
        job->m_Materials[i] = m;
        if (table && !materials[i].textureFilename.empty()) {
          const std::string title = TextureFileTitle(materials[i].textureFilename);
          job->m_DiffuseTextures[i] = table->GetTexture(title);
          // A material naming "wall.tga" asks the table for "wall" and "wallnormal".
          job->m_NormalTextures[i] = table->GetTexture(title + "normal");
        }
        if (table && !job->m_DiffuseTextures[i]) job->m_DiffuseTextures[i] = table->GetTexture(CMeshTexture::kDummyName);
        if (table && !job->m_NormalTextures[i]) job->m_NormalTextures[i] = table->GetTexture(CMeshTexture::kDummyName);
      }
    }
  }

  gfx::Device* device = LoadingDevice();
  char remain[64];
  std::snprintf(remain, sizeof remain, "Mesh Loaded, VRAM Remain %d",
                device ? static_cast<int>(device->GetAvailableTextureMem()) : 0);
  log.EndPeriod(job->m_Path.c_str(), remain);
  return 0;
}

void CMesh::FinishLoad(CThreadElement* element) {
  auto* job = static_cast<CMeshThreadElement*>(element);
  // From here ownership moves from the job to the mesh. Each job pointer is nulled once taken,
  // because ClearResults below would otherwise free what the mesh now holds.
  if (m_pMesh) m_pMesh->Release();
  m_pMesh = job->m_pMesh;
  job->m_pMesh = nullptr;
  m_Materials = std::move(job->m_Materials);
  m_DiffuseTextures = std::move(job->m_DiffuseTextures);
  m_NormalTextures = std::move(job->m_NormalTextures);
  m_MaterialCount = static_cast<int32_t>(m_Materials.size());
  m_pHierarchy.reset(job->m_pHierarchy);
  job->m_pHierarchy = nullptr;
  m_Kind = job->m_Kind;
  job->ClearResults();

  m_Bump = 0;
  for (CTexture* t : m_NormalTextures) {
    // One texture is enough, and the dummy that LoadJob fills in counts too. This must be settled
    // before PrepareMesh, which picks the vertex format by it.
    if (t) m_Bump = 1;
  }
  PrepareMesh(m_pMesh, nullptr, 0);
  // An animated load has no plain mesh, so PrepareMesh returned at once and the bounds come from
  // the hierarchy.
  if (m_Kind == 1 && m_pHierarchy) m_Bounds = m_pHierarchy->m_Bounds;
}

// Takes the pointer by reference because a converted clone may replace the mesh, the old one being
// released. Returns 1 for a null mesh and 0 otherwise, even if the clone failed and the mesh kept
// its format.
int32_t CMesh::PrepareMesh(d3dx::Mesh*& mesh, const d3dx::AttributeRange* table, uint32_t count) {
  if (!mesh) return 1;
  if (g_pRenderContext) {
    g_pRenderContext->AdjustFVF(mesh, m_Bump != 0);
  } else {
    // No render context (a tool or a test without one): the same clone on
    // no device.
    d3dx::Mesh* clone = nullptr;
    const gfx::Result r = m_Bump ? mesh->CloneMesh(d3dx::kMeshManaged, kTangentVertexElements, nullptr, &clone)
                                 : mesh->CloneMeshFVF(d3dx::kMeshManaged, kFVF_Vertex3D, nullptr, &clone);
    if (gfx::Succeeded(r) && clone) {
      mesh->Release();
      mesh = clone;
    }
  }
  // Read after the conversion, since the new format can change the vertex size.
  m_BytesPerVertex = static_cast<int32_t>(mesh->GetNumBytesPerVertex());
  if (table) {
    mesh->SetAttributeTable(table, count);
  } else {
    // Done before the adjacency, bounds and attribute table are taken, so that they describe the
    // final order of the faces and vertices.
    OptimizeMesh(mesh, 0);
  }
  CRenderContext bounds;
  CRenderContext& context = g_pRenderContext ? *g_pRenderContext : bounds;
  if (m_Bump) {
    uint32_t* adjacency = GenerateMeshAdjacency(mesh);
    d3dx::ComputeTangent(mesh, 0, 0, 0, false, adjacency);
    context.ComputeMeshBounds(m_Bounds, *mesh, 80);
    uint8_t* vertices = nullptr;
    uint32_t* indices = nullptr;
    if (gfx::Succeeded(mesh->LockVertexBuffer(gfx::kLockReadOnly, &vertices))) {
      if (gfx::Succeeded(mesh->LockIndexBuffer(gfx::kLockReadOnly, &indices))) {
        // The cache's counts: nothing fills them, so the pass changes nothing.
        const CMeshVertexCache* cache = m_pVertexCache.get();
        ComputeTangentFrames(vertices, cache ? cache->m_VertexCount : 0, nullptr, cache ? cache->m_IndexCount : 0);
        mesh->UnlockIndexBuffer();
      }
      mesh->UnlockVertexBuffer();
    }
    // The adjacency array is owned here and is not needed once the tangents are computed.
    delete[] adjacency;
  } else {
    context.ComputeMeshBounds(m_Bounds, *mesh, 0);
  }
  char line[300];
  std::snprintf(line, sizeof line, "%s : Material Count %d", m_Path.c_str(), m_MaterialCount);
  GetStdUtils().Report(line);
  m_FaceCount = static_cast<int32_t>(mesh->GetNumFaces());
  uint32_t n = 0;
  // The first call, with a null table, only asks for the number of entries; the second fills the
  // array sized from it.
  mesh->GetAttributeTable(nullptr, &n);
  m_AttributeTable.assign(n, d3dx::AttributeRange{});
  if (n) mesh->GetAttributeTable(m_AttributeTable.data(), &n);
  return 0;
}

void CMesh::Unload() {
  // A queued or running job of this mesh writes into the texture table and
  // the job's results: it goes first.
  CancelLoadingJobs(this);
  if (m_pMesh) m_pMesh->Release();
  m_pMesh = nullptr;
  m_pTextures.reset();
  m_pVertexCache.reset();
  m_Materials.clear();
  m_DiffuseTextures.clear();
  m_NormalTextures.clear();
  m_MaterialCount = 0;
  m_AttributeTable.clear();
  m_pHierarchy.reset();
  // The table was freed above, so the job must not keep its address.
  m_Job.m_pTextureTable = nullptr;
}

MeshMotion* CMesh::FindMotion(const std::string& name) {
  auto it = m_Motions.find(name);
  return it == m_Motions.end() ? nullptr : it->second.get();
}

// A name used before gets the new motion and the old one is destroyed, which ends pointers
// FindMotion gave out for it. Any flag other than 0 is stored as 1.
void CMesh::AddMotion(const std::string& name, int32_t set, int32_t flag) {
  auto motion = std::make_unique<MeshMotion>();
  motion->set = set;
  motion->loop = flag != 0 ? 1 : 0;
  m_Motions[name] = std::move(motion);
}

void CMesh::SetCurrentMotion(int32_t set, bool noLength, bool crossfade) {
  // Asking for the current set again changes nothing: the length and crossfade stay, whatever the
  // other arguments say.
  if (set == m_CurrentSet) return;
  m_CurrentSet = set;
  m_Crossfade = crossfade ? 1 : 0;
  if (noLength) {
    m_MotionLength = 0.0;
    return;
  }
  double period = -1.0;
  if (m_pHierarchy) period = m_pHierarchy->PeriodOf(set);
  // A period of 2.0 gives about 1.99999. Without a hierarchy, or with a negative period, the
  // length is -0.00001, which differs from the 0.0 set by noLength.
  m_MotionLength = period >= 0.0 ? period - kMotionEndMargin : 0.0 - kMotionEndMargin;
}
