/*
 * Fills a texture from an image file and its definition text, or from a built-in procedure chosen
 * by path. For a file, BeginLoad sets up the member job, LoadJob reads and decodes into that job
 * alone, and TakeJob makes the device texture and moves the results into the object. Load does all
 * this in one call, or queues the job when threaded loading is on. Whatever the source,
 * ReleaseDevice runs before a new image is put in place and AttachSurface after it, which keeps
 * the level 0 surface and the cached sizes matched to the texture.
 */
#include "resources/Texture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Engine.h"
#include "foundation/FileUtils.h"
#include "foundation/Random.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"
#include "platform/d3dx/ImageDecoder.h"
#include "platform/d3dx/ImageLoader.h"
#include "platform/d3dx/TextureCreate.h"
#include "platform/gfx/device.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/TextureDefinition.h"
#include "resources/ThreadElementQueue.h"

namespace {

constexpr int32_t kFormatA8 = 28;
constexpr uint32_t kColorKey = 0xFFFF00FFu;  // opaque magenta becomes transparent black

gfx::Device* Device() { return g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr; }

int32_t DefaultTextureFormat() { return g_pEngine ? g_pEngine->m_DefaultTextureFormat : 21; }
// At least 1 whatever the engine answers, so the size limit handed to the decoder's options is
// never zero.
uint32_t TextureWidthMax() {
  const int32_t limit = g_pEngine ? g_pEngine->GetTextureWidthMax() : 1024;
  return limit > 0 ? static_cast<uint32_t>(limit) : 1u;
}

// Why a picture could not be read, for the log: "Load Failed - <reason>".
// `header` tells whether its header had been read into `info`; `bytes` is
// the file's size.
std::string LoadFailure(d3dx::ImageResult result, bool header, const d3dx::ImageInfo& info, size_t bytes) {
  // Indexed by the value of info.fileFormat, so the order must follow that enumeration; a value of
  // 5 or more is called "picture".
  static const char* const kKinds[] = {"BMP", "JPEG", "TGA", "PNG", "DDS"};
  const uint32_t kind = static_cast<uint32_t>(info.fileFormat);
  const char* name = (header || info.width > 0) && kind < 5 ? kKinds[kind] : "picture";
  char line[192];
  // These two results name their own cause, so they are tested before the header flag; only the
  // remaining failures are split into bad pixel data and an unreadable header.
  if (result == d3dx::ImageResult::TooLarge) {
    std::snprintf(line, sizeof line, "Load Failed - Too Large (%s of %u x %u, at most %u a side and %llu pixels)",
                  name, info.width, info.height, d3dx::kMaxImageSide,
                  static_cast<unsigned long long>(d3dx::kMaxImagePixels));
  } else if (result == d3dx::ImageResult::Unsupported) {
    std::snprintf(line, sizeof line, "Load Failed - Unsupported Format (%s of %u x %u)", name, info.width,
                  info.height);
  } else if (header) {
    std::snprintf(line, sizeof line, "Load Failed - Broken or Truncated %s Data (%u x %u, %zu bytes)", name,
                  info.width, info.height, bytes);
  } else {
    std::snprintf(line, sizeof line, "Load Failed - Not a Picture or a Truncated Header (%zu bytes)", bytes);
  }
  return line;
}

// `format` must hold exactly one %d; without a device the figure printed is 0.
std::string VramLine(const char* format) {
  gfx::Device* device = Device();
  char line[128];
  std::snprintf(line, sizeof line, format, device ? static_cast<int>(device->GetAvailableTextureMem()) : 0);
  return line;
}

// Goes by the file name without its folder. LoadJob asks twice: to allocate the glyph table and to
// choose how the size is limited.
bool IsFontFile(const std::string& path) {
  std::string name;
  StdUtils::GetFileName(name, path.c_str());
  return d3dx::IsFontTextureName(name);
}

// One line for everything a definition text held that makes no sense.
void ReportDefinitionProblems(const char* path, const TextureDefinitionProblems& problems,
                              const CFontTextureInfo* info) {
  if (!problems.Any()) return;
  const std::string detail = std::string(path) + ": " + problems.Describe(info);
  GetStdUtils().Report("CTexture::Load - Definition Lines Out of Range", detail.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

CTexture::CTexture() = default;

CTexture::~CTexture() {
  // Has to come first: a worker may still be writing into m_Job, which is a member of this object.
  CancelLoadingJobs(this);
  // TakeJob nulls this pointer when it hands the texture over, so one still set is a reference
  // nobody has taken.
  if (m_Job.m_pTexture) m_Job.m_pTexture->Release();
  m_Job.m_pTexture = nullptr;
  m_pFontInfo.reset();
  m_Rects.clear();
  ReleaseDevice();
}

// Path and format are stored before the check, so they are changed even when the result is false.
// A format of 0 stands for the engine's default.
bool CTexture::SetSource(const char* path, const char* root, int32_t format) {
  SetPath(path, root);
  m_Format = format != 0 ? format : DefaultTextureFormat();
  const std::string& p = m_Path;
  auto endsWith = [&p](const char* tail) {
    const size_t n = std::strlen(tail);
    return p.size() >= n && p.compare(p.size() - n, n, tail) == 0;
  };
  // "a640" is refused, while "640" alone, being shorter than 4 characters, passes.
  return !(p.size() >= 4 && (endsWith("640") || endsWith("800") || endsWith("1024")));
}

// The width and height stay as they were. Load relies on this: after its Unload, the text and
// double buffer procedures make their texture at the size still held here.
void CTexture::ReleaseDevice() {
  if (m_pSurface) {
    // A surface still locked is unlocked before its reference is given up.
    if (m_pLockedBits) m_pSurface->UnlockRect();
    m_pSurface->Release();
  }
  if (m_pTexture) m_pTexture->Release();
  m_pSurface = nullptr;
  m_pTexture = nullptr;
  m_Locked = 0;
  m_pLockedBits = nullptr;
  m_LockedPitch = 0;
  // The next image's texels are not the text's.
  m_TextBoundsKnown = false;
}

// Drops the rectangles and glyphs as well. The procedural makers call only ReleaseDevice, so a
// texture made again through them directly keeps both.
void CTexture::Unload() {
  m_pFontInfo.reset();
  m_Rects.clear();
  ReleaseDevice();
}

// Without a texture this returns at once and the earlier size figures remain, as happens when a
// file load fails.
void CTexture::AttachSurface(int32_t width, int32_t height) {
  if (!m_pTexture) return;
  // ReleaseDevice should have run before: the pointer is overwritten below without a release of
  // the old surface.
  if (m_pSurface) GetStdUtils().Assert("lpSurface is Already not NULL", nullptr);
  m_pTexture->GetSurfaceLevel(0, &m_pSurface);
  m_Width = width;
  m_Height = height;
  // Whole-number halves: a width of 5 gives 2.
  m_HalfWidth = width / 2;
  m_HalfHeight = height / 2;
  m_InvWidth = width != 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  m_InvHeight = height != 0 ? 1.0f / static_cast<float>(height) : 0.0f;
}

bool CTexture::ShareImageOf(const CTexture& other) {
  // Must return before Unload, which would drop the very image to be shared.
  if (&other == this) return m_pTexture != nullptr;
  Unload();
  if (!other.m_pTexture) return false;
  // Both objects now hold a reference and release it on their own, in either order.
  other.m_pTexture->AddRef();
  m_pTexture = other.m_pTexture;
  m_ResolutionVariant = other.m_ResolutionVariant;
  AttachSurface(other.m_Width, other.m_Height);
  // The rectangles are copied rather than shared, so unloading one texture leaves the other's
  // intact. Glyph information is not carried over.
  for (const auto& rect : other.m_Rects) {
    if (rect.second) m_Rects[rect.first] = std::make_unique<CPosition2D>(*rect.second);
  }
  return true;
}

// The rectangle stays owned by the map; Unload, or a later definition of the same name, deletes
// it.
CPosition2D* CTexture::FindRect(const char* name) const {
  if (!name) return nullptr;
  auto it = m_Rects.find(name);
  return it == m_Rects.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------
// Loading

namespace {

struct Procedure {
  const char* name;
  void (*make)(CTexture& t);
};

// The procedural maker of a path, compared whole and case-sensitively; null
// for a file texture.
const Procedure* FindProcedure(const std::string& path) {
  // The text and double buffer entries use the size the texture already holds, so it must be set
  // before Load; the others have fixed sizes. "procedure\black" is transparent too, its alpha
  // being 0.
  static const Procedure kProcedures[] = {
      {"procedure\\noise", [](CTexture& t) { t.CreateNoiseTexture(512, 512); }},
      {"procedure\\embm", [](CTexture& t) { t.CreateEMBMTexture(256, 256); }},
      {"procedure\\white", [](CTexture& t) { t.CreateFilledTexture(1, 1, 1.0f, 1.0f, 1.0f, 1.0f); }},
      {"procedure\\black", [](CTexture& t) { t.CreateFilledTexture(1, 1, 0.0f, 0.0f, 0.0f, 0.0f); }},
      {"procedure\\text", [](CTexture& t) { t.CreateTextTexture(t.m_Width, t.m_Height); }},
      {"procedure\\doublebuffer", [](CTexture& t) { t.CreateDoubleBufferTexture(t.m_Width, t.m_Height); }},
  };
  for (const Procedure& p : kProcedures) {
    if (path == p.name) return &p;
  }
  return nullptr;
}

}  // namespace

// The size the sample's bump pictures are made at.
constexpr int32_t kEMBMSide = 256;

// Null means that no job was prepared: FinishLoad ignores a null job, and such a procedural
// texture is made by Load instead.
CThreadElement* CTexture::BeginLoad() {
  if (FindProcedure(m_Path)) {
    // Of the procedures only the bump offsets take long to work out, and
    // they need no device or generator: a worker does them.
    if (m_Path != "procedure\\embm") return nullptr;
    // The old image is not unloaded here but in FinishLoad, so it stays usable while the offsets
    // are worked out. A file texture, by contrast, is unloaded below before its job starts.
    CancelLoadingJobs(this);
    m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CTexture::EMBMJob);
    return &m_Job;
  }
  Unload();
  // The job is reused: one still queued or running for this texture is
  // taken back (waiting for its worker) before it is set anew.
  CancelLoadingJobs(this);
  m_Job.Set(m_Path.c_str(), m_Root.c_str(), this, &CTexture::LoadJob);
  // LoadJob reads only the job, so everything it needs from the texture is copied in beforehand.
  m_Job.m_Format = m_Format;
  m_Job.m_Pool = m_Pool;
  return &m_Job;
}

void CTexture::FinishLoad(CThreadElement* job) {
  if (!job) return;
  // The job's function, not the path, tells which kind of result it holds.
  if (job == &m_Job && m_Job.m_pFunction == &CTexture::EMBMJob) {
    Unload();
    // The job's 256 x 256 x 2 = 131072 offsets match the count CreateEMBMTexture checks for, so
    // they are not worked out again on this thread.
    CreateEMBMTexture(kEMBMSide, kEMBMSide, &m_Job.m_Offsets);
    m_Job.m_Offsets.clear();
    return;
  }
  TakeJob(static_cast<CTextureThreadElement*>(job));
}

// Returns 0 on every path, so the result does not tell success; a failed file shows as a missing
// image and in the log.
int CTexture::Load() {
  if (const Procedure* procedure = FindProcedure(m_Path)) {
    Unload();
    procedure->make(*this);
    return 0;
  }
  // Cannot give null here, since procedural paths have returned above, so m_Job is ready for
  // either route below.
  BeginLoad();
  if (g_ThreadedLoading && g_pThreadElementQueue) {
    // Load returns before the image exists: the queue holds a pointer to the member job, and the
    // results reach the texture only when TakeJob runs.
    g_pThreadElementQueue->Push(0, &m_Job);
    return 0;
  }
  LoadJob(&m_Job);
  TakeJob(&m_Job);
  return 0;
}

unsigned CTexture::LoadJob(CThreadElement* element) {
  auto* job = static_cast<CTextureThreadElement*>(element);
  const char* path = job->m_Path.c_str();
  // The job object is reused from load to load, so each result is reset before the file is tried;
  // otherwise a missing file would leave the previous picture's data to be taken.
  job->m_ResolutionVariant = 0;
  job->m_ImageInfo = d3dx::ImageInfo{};
  job->m_Image = d3dx::Image{};
  job->m_Found = false;
  job->m_Decoded = false;
  job->m_Rects.clear();
  job->m_pFontInfo.reset();
  // The glyph table is made before the file is opened, so a font texture receives one from TakeJob
  // even when its picture is missing or broken.
  if (IsFontFile(job->m_Path)) {
    job->m_pFontInfo = std::make_unique<CFontTextureInfo>();
    job->m_pFontInfo->AllocateTable();
  }

  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(path, "Texture Loading");
  CResourceStream stream;
  stream.SetSource(RESOURCE_TEXTURE, path, job->m_Root.c_str());
  if (!stream.Open()) {
    log.Report(path, "Not Found");
  } else {
    job->m_Found = true;
    job->m_ResolutionVariant = stream.IsExactResolution() ? 1 : 0;
    const uint8_t* data = stream.GetData();
    const size_t size = stream.GetSize();
    // The header first: the size the texture is made at depends on it.
    job->m_ImageInfo = d3dx::ImageInfo{};
    d3dx::ImageResult result = d3dx::GetImageInfoFromMemory(data, size, job->m_ImageInfo);
    const bool header = result == d3dx::ImageResult::Ok;
    if (header) {
      const d3dx::TextureSize limited = d3dx::LimitTextureSize(job->m_ImageInfo.width, job->m_ImageInfo.height,
                                                               TextureWidthMax(), IsFontFile(job->m_Path));
      d3dx::TextureLoadOptions options;
      options.width = limited.width;
      options.height = limited.height;
      // An A8 texture gets a single level; for other formats 0 asks for the full mip chain, as in
      // D3DX.
      options.mipLevels = job->m_Format == kFormatA8 ? 1 : 0;
      options.format = static_cast<d3dx::ImageFormat>(job->m_Format);
      options.colorKey = kColorKey;
      result = d3dx::LoadTextureFromMemory(data, size, options, job->m_Image, &job->m_ImageInfo);
    }
    if (result == d3dx::ImageResult::Ok) {
      job->m_Decoded = true;
    } else {
      // Frees whatever a failed decode left behind; m_Decoded stays false, so CreateFromJob will
      // pass this job over.
      job->m_Image = d3dx::Image{};
      // A loose file's bytes are followed by the NUL the stream adds.
      const size_t bytes = stream.GetOrigin() == 0 && size > 0 ? size - 1 : size;
      log.Report(path, LoadFailure(result, header, job->m_ImageInfo, bytes).c_str());
    }
    // The definition text beside the image, read also when the image was
    // not: its rectangles and glyphs stand on their own.
    stream.SetSource(RESOURCE_TEXTURE_DEFINITION, path, job->m_Root.c_str());
    // From here on the stream stands for the definition text, and `data` and `size` above no
    // longer apply.
    if (stream.Open() && stream.GetData()) {
      const char* text = reinterpret_cast<const char*>(stream.GetData());
      // Stops at the first NUL, so the one a loose file counts is not parsed as text; an archive
      // entry without a NUL is taken at its full size.
      const size_t length =
          stream.GetSize() > 0 ? strnlen(text, static_cast<size_t>(stream.GetSize())) : std::strlen(text);
      TextureDefinitionProblems problems;
      ReadTextureDefinition(text, length, job->m_Rects, job->m_pFontInfo.get(), &problems);
      ReportDefinitionProblems(path, problems, job->m_pFontInfo.get());
    }
  }
  log.EndPeriod(path, VramLine("Texture Loaded, VRAM Remain %d").c_str());
  return 0;
}

// The step that needs the device, kept out of LoadJob. It does nothing for a job without a picture
// or with its texture already made, so TakeJob can call it in every case.
void CTexture::CreateFromJob(CTextureThreadElement* job) {
  if (!job->m_Decoded || job->m_pTexture) return;
  gfx::Texture* texture = nullptr;
  const gfx::Result r =
      d3dx::CreateTextureFromImage(Device(), job->m_Image, 0, static_cast<gfx::Pool>(job->m_Pool), &texture);
  if (gfx::Failed(r) || !texture) {
    if (texture) texture->Release();
    char line[128];
    std::snprintf(line, sizeof line, "Load Failed - Device Texture Not Made (%u x %u, result 0x%08X)",
                  job->m_Image.Width(), job->m_Image.Height(), static_cast<uint32_t>(r));
    GetStdUtils().Report(job->m_Path.c_str(), line);
    return;
  }
  job->m_pTexture = texture;
}

void CTexture::TakeJob(CTextureThreadElement* job) {
  CreateFromJob(job);
  // The device texture has its own copy by now, so the decoded pixels are freed at once.
  job->m_Image = d3dx::Image{};
  // A texture made again before this job completed gives way to the job's.
  ReleaseDevice();
  // The job's reference moves over without an AddRef, and nulling the job's pointer keeps the
  // destructor from releasing it a second time. After a failure this is null and the object is
  // left without an image.
  m_pTexture = job->m_pTexture;
  job->m_pTexture = nullptr;
  m_ResolutionVariant = job->m_ResolutionVariant;
  // The recorded size comes from m_ImageInfo, not from the dimensions of m_Image, which were
  // subject to the texture size limit.
  AttachSurface(static_cast<int32_t>(job->m_ImageInfo.width), static_cast<int32_t>(job->m_ImageInfo.height));
  if (job->m_pFontInfo) m_pFontInfo = std::move(job->m_pFontInfo);
  // A later rectangle of the same name replaces the earlier one.
  for (auto& rect : job->m_Rects) m_Rects[rect.first] = std::move(rect.second);
  job->m_Rects.clear();
}

// Treats the job as an image load without looking at its function, so a bump offset job has to go
// through the CThreadElement overload.
void CTexture::FinishLoad(CTextureThreadElement* job) {
  if (job) TakeJob(job);
}

// ---------------------------------------------------------------------------
// The definition text

void CTexture::ReadDefinition(const char* text, size_t length) {
  // Reads straight into the live rectangles and glyphs, where LoadJob fills the job's own and
  // leaves the merging to TakeJob.
  TextureDefinitionProblems problems;
  ReadTextureDefinition(text, length, m_Rects, m_pFontInfo.get(), &problems);
  ReportDefinitionProblems(m_Path.c_str(), problems, m_pFontInfo.get());
}

// ---------------------------------------------------------------------------
// Procedural textures

void CTexture::CreateNoiseTexture(int32_t width, int32_t height) {
  ReleaseDevice();
  if (width <= 0 || height <= 0) return;
  if (gfx::Failed(d3dx::CreateTexture(Device(), static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                      d3dx::kSizeDefault, 0, gfx::Format::A4R4G4B4, gfx::Pool::Managed,
                                      &m_pTexture)) ||
      !m_pTexture) {
    // On failure the pointer is set to null whatever the call left in it, so ReleaseDevice will
    // not release a stray value.
    m_pTexture = nullptr;
    return;
  }
  AttachSurface(width, height);
  if (!m_pSurface) return;
  gfx::LockedRect locked;
  if (gfx::Failed(m_pSurface->LockRect(locked, nullptr, 0)) || !locked.bits) return;
  // Rows are the locked pitch apart (width x 2 bytes on every device here).
  const size_t rowBytes = static_cast<size_t>(width) * 2;
  const size_t pitch = locked.pitch > 0 ? static_cast<size_t>(locked.pitch) : rowBytes;
  auto* bytes = static_cast<uint8_t*>(locked.bits);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(bytes + static_cast<size_t>(y) * pitch);
    std::memset(row, 0, rowBytes);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t n = EngineRandom.GetInt(16);
      // For n = 3 this is 12288 + 4095 = 16383, or 0x3FFF: alpha 3 with red, green and blue all at
      // 15. The largest n, 15, gives 65535 and just fits.
      row[x] = static_cast<uint16_t>(n * 4096 + 4095);  // white with a random 4-bit alpha
    }
  }
  m_pSurface->UnlockRect();
}

namespace {

// Two signed offsets per texel: ripples with a ring round a point above the
// centre.
void ComputeEMBMOffsets(int32_t width, int32_t height, std::vector<int8_t>& out) {
  out.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 2, 0);
  for (int32_t i = 0; i < height; ++i) {
    int8_t* row = out.data() + static_cast<size_t>(i) * static_cast<size_t>(width) * 2;
    for (int32_t j = 0; j < width; ++j) {
      // x runs from -0.5 to just under 0.5 and y from -0.2 to just under 0.8, so at 256 x 256 the
      // ring's centre lies at column 128, about row 51.
      const long double x = static_cast<long double>(j) / width - 0.5L;
      const long double y = static_cast<long double>(i) / height - 0.2L;
      const long double r = std::sqrt(x * x + y * y);
      const long double e = std::exp(-5.0L * r);
      auto t = [](long double v) { return static_cast<int32_t>(v); };
      // Each term is cut to a whole number on its own before adding, so summing first would change
      // the picture. At row 0, column 128 of a 256 x 256 picture, x = 0 and y = -0.2, giving 4 -
      // 22 - 15 = -33. The sum stays within 32 + 64 + 16 = 112 either way, which fits a signed
      // byte.
      const int32_t du = t(32 * std::cos(150 * (x + y))) + t(64 * e * std::cos(300 * r)) +
                         t(16 * std::cos(140 * (0.85L * x - y)));
      const int32_t dv = t(32 * std::sin(150 * (x + y))) + t(64 * e * std::sin(300 * r)) +
                         t(16 * std::sin(140 * (0.85L * x - y)));
      row[2 * j] = static_cast<int8_t>(du);
      row[2 * j + 1] = static_cast<int8_t>(dv);
    }
  }
}

// The offsets at the side the procedure makes them are worked out once in
// the process (about 80 ms of long-double sines and cosines);
// every later bump texture of that side copies them.
void WorkOutEMBMOffsets(int32_t width, int32_t height, std::vector<int8_t>& out) {
  // Other sizes are computed afresh on each call and not kept.
  if (width != kEMBMSide || height != kEMBMSide) {
    ComputeEMBMOffsets(width, height, out);
    return;
  }
  // C++ initialises a local static once even when several threads arrive together: a worker and
  // the main thread may both come here, and the later one waits for the result.
  static const std::vector<int8_t> once = [] {
    std::vector<int8_t> offsets;
    ComputeEMBMOffsets(kEMBMSide, kEMBMSide, offsets);
    return offsets;
  }();
  // Handed out as a copy, so FinishLoad can clear the job's offsets without emptying the shared
  // ones.
  out = once;
}

}  // namespace

// Writes only the job's offsets; the device texture is made from them later, in FinishLoad.
unsigned CTexture::EMBMJob(CThreadElement* element) {
  WorkOutEMBMOffsets(kEMBMSide, kEMBMSide, static_cast<CTextureThreadElement*>(element)->m_Offsets);
  return 0;
}

void CTexture::CreateEMBMTexture(int32_t width, int32_t height) { CreateEMBMTexture(width, height, nullptr); }

void CTexture::CreateEMBMTexture(int32_t width, int32_t height, const std::vector<int8_t>* offsets) {
  ReleaseDevice();
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(m_Path.c_str(), "CreateEMBMTexture");
  if (width <= 0 || height <= 0 ||
      gfx::Failed(d3dx::CreateTexture(Device(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                      gfx::Format::V8U8, gfx::Pool::Managed, &m_pTexture)) ||
      !m_pTexture) {
    m_pTexture = nullptr;
    log.Report(m_Path.c_str(), "CreateTexture Failed");
    // This early exit has to end the period itself, as the one at the bottom is not reached.
    log.EndPeriod(m_Path.c_str(), "CreateEMBMTexture");
    return;
  }
  AttachSurface(width, height);
  std::vector<int8_t> own;
  const size_t rowBytes = static_cast<size_t>(width) * 2;
  // Offsets that are absent or of another size are replaced by ones worked out here. `own` is
  // declared outside this block because the pointer must stay valid until the rows are copied.
  if (!offsets || offsets->size() != rowBytes * static_cast<size_t>(height)) {
    WorkOutEMBMOffsets(width, height, own);
    offsets = &own;
  }
  gfx::LockedRect locked;
  if (gfx::Succeeded(m_pTexture->LockRect(0, locked, nullptr, 0)) && locked.bits) {
    auto* bytes = static_cast<uint8_t*>(locked.bits);
    // Copied row by row, as the locked rows may lie further apart than the width x 2 bytes of the
    // packed offsets.
    for (int32_t i = 0; i < height; ++i)
      std::memcpy(bytes + static_cast<size_t>(i) * static_cast<size_t>(locked.pitch),
                  offsets->data() + static_cast<size_t>(i) * rowBytes, rowBytes);
    m_pTexture->UnlockRect(0);
  }
  log.EndPeriod(m_Path.c_str(), "CreateEMBMTexture");
}

void CTexture::CreateFilledTexture(int32_t width, int32_t height, float red, float green, float blue, float alpha) {
  ReleaseDevice();
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(m_Path.c_str(), "CreateFilledTexture");
  if (width <= 0 || height <= 0 ||
      gfx::Failed(d3dx::CreateTexture(Device(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                      gfx::Format::A8R8G8B8, gfx::Pool::Managed, &m_pTexture)) ||
      !m_pTexture) {
    m_pTexture = nullptr;
    log.Report(m_Path.c_str(), "CreateTexture Failed");
  } else {
    AttachSurface(width, height);
    // Alpha goes first to PackColor, although it is the last parameter here.
    d3dx::FillTexture(m_pTexture, CStdUtils::PackColor(alpha, red, green, blue));
  }
  log.EndPeriod(m_Path.c_str(), "CreateFilledTexture");
}

void CTexture::CreateTextTexture(int32_t width, int32_t height) {
  ReleaseDevice();
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("CreateTextTexture(int,int)", nullptr);
  if (width <= 0 || height <= 0 ||
      gfx::Failed(d3dx::CreateTexture(Device(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0,
                                      gfx::Format::A8R8G8B8, gfx::Pool::Managed, &m_pTexture)) ||
      !m_pTexture) {
    m_pTexture = nullptr;
    log.Report("CreateTextTexture Failed", nullptr);
  }
  // Set apart from AttachSurface, which does nothing when no texture was made. CTextTexture lays
  // out its lines by this width and height and still measures text when there is no surface.
  SetSize(width, height);
  AttachSurface(width, height);
  log.EndPeriod(VramLine("CreateTextTexture(int,int) Done, VRAM Remain %d").c_str(), nullptr);
}

// A render target has to lie in the default pool in Direct3D 9, unlike the managed textures above,
// so its contents do not survive a device reset.
void CTexture::CreateDoubleBufferTexture(int32_t width, int32_t height) {
  ReleaseDevice();
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("CreateDoubleBufferTexture(int,int)", nullptr);
  if (width <= 0 || height <= 0 ||
      gfx::Failed(d3dx::CreateTexture(Device(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                      gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                                      &m_pTexture)) ||
      !m_pTexture) {
    m_pTexture = nullptr;
    log.Assert("CreateDoubleBufferTexture Failed", nullptr);
  }
  SetSize(width, height);
  AttachSurface(width, height);
  m_RenderTarget = 1;
  // A render target is filled by the device: no copy of it is read back,
  // filled and sent again.
  gfx::Device* device = Device();
  // Fills with 0, transparent black. When the texture was not made, m_pSurface is null and this is
  // reported as well, so one failure gives two lines in the log.
  if (!device || !m_pSurface || gfx::Failed(device->ColorFill(m_pSurface, nullptr, 0)))
    log.Assert(m_Path.c_str(), "Fill Failed");
  log.EndPeriod(VramLine("CreateDoubleBufferTexture(int,int) Done, VRAM Remain %d").c_str(), nullptr);
}
