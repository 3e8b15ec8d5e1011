// The scanner of the resource manager: folder trees and archives become
// registered, not yet loaded, resources.
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Script.h"
#include "foundation/ArchiveEntry.h"
#include "foundation/ArchiveFile.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveManager.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "platform/os/AsciiBytes.h"
#include "platform/os/Cp932.h"
#include "resources/FX.h"
#include "resources/HeightField.h"
#include "resources/LandMap.h"
#include "resources/Mesh.h"
#include "resources/PSH.h"
#include "resources/PlainText.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResolutionSuffix.h"
#include "resources/ResourceController.h"
#include "resources/ResourceHooks.h"
#include "resources/ResourceStream.h"
#include "resources/Scenario.h"
#include "resources/StringResource.h"
#include "resources/Texture.h"
#include "resources/TextureFont.h"
#include "resources/VSH.h"
#include "sound/Sound.h"

namespace {

// The kind folders in the order they are tested.
struct KindFolder {
  std::string_view folder;
  int kind;
};
const KindFolder kKindFolders[] = {
    {"string", RESOURCE_STRING_TABLE},
    {"scenario", RESOURCE_SCENARIO},
    {"texturefont", RESOURCE_TEXTURE_FONT},
    {"texture", RESOURCE_TEXTURE},
    {"mesh", RESOURCE_MESH},
    {"se", RESOURCE_SOUND_EFFECT},
    {"bgm", RESOURCE_MUSIC},
    {"script", RESOURCE_SCRIPT},
    {"vsh", RESOURCE_VERTEX_SHADER},
    {"psh", RESOURCE_PIXEL_SHADER},
    {"fx", RESOURCE_EFFECT},
    {"landmap", RESOURCE_LAND_MAP},
    {"heightfield", RESOURCE_HEIGHT_FIELD},
    {"plaintext", RESOURCE_PLAIN_TEXT},
    {"parameter", RESOURCE_PARAMETER},
};

constexpr int32_t kFontTextureFormat = 28;  // D3DFMT_A8

int KindOfFolder(std::string_view folder) {
  for (const KindFolder& k : kKindFolders) {
    if (folder == k.folder) return k.kind;
  }
  return -1;
}

bool SameExtension(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Whether the kind reads files of this extension itself.
bool IsOwnExtension(int kind, std::string_view ext) {
  for (const std::string& e : CResourceStream::GetExtensions(kind)) {
    if (SameExtension(ext, e)) return true;
  }
  return false;
}

// Whether the folder of the kind holds files of this extension: its own,
// or the definition text beside a texture and the motion list beside a mesh.
bool IsKnownExtension(int kind, std::string_view ext) {
  if (IsOwnExtension(kind, ext)) return true;
  return (kind == RESOURCE_TEXTURE || kind == RESOURCE_MESH) && SameExtension(ext, ".txt");
}

// A name as the scanner splits it (as StdUtils::SplitPath does), each part
// a piece of the name: the path is the name without its extension, the
// kind folder the last folder component, the one directly holding the file.
struct NameParts {
  std::string_view path;
  std::string_view kindFolder;
  std::string_view title;
  std::string_view extension;
};

NameParts SplitName(std::string_view name) {
  const size_t len = name.size();
  size_t pos = (len >= 2 && name[1] == ':') ? 2 : 0;
  // The last separator, the one before it and the last dot after it, at
  // character boundaries.
  size_t lastSep = std::string_view::npos;
  size_t prevSep = std::string_view::npos;
  size_t lastDot = std::string_view::npos;
  size_t from = pos;  // where the walk by characters begins
  if (platform::os::IsAsciiBytes(name.data(), len)) {
    // Every byte is a character of its own: found from the end.
    size_t i = len;
    while (i > pos && name[i - 1] != '\\' && name[i - 1] != '/') {
      --i;
      if (name[i] == '.' && lastDot == std::string_view::npos) lastDot = i;
    }
    if (i > pos) {
      lastSep = i - 1;
      for (i = lastSep; i > pos && name[i - 1] != '\\' && name[i - 1] != '/';) --i;
      if (i > pos) prevSep = i - 1;
    }
    from = len;  // nothing left to walk
  }
  for (size_t i = from; i < len;) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '/') {
      prevSep = lastSep;
      lastSep = i;
      lastDot = std::string_view::npos;
    } else if (c == '.') {
      lastDot = i;
    }
    i += (platform::os::IsCp932LeadByte(c) && i + 1 < len) ? 2 : 1;
  }
  NameParts parts;
  const size_t titleStart = lastSep == std::string_view::npos ? pos : lastSep + 1;
  const size_t titleEnd = lastDot == std::string_view::npos ? len : lastDot;
  parts.path = name.substr(0, titleEnd);
  parts.title = name.substr(titleStart, titleEnd - titleStart);
  parts.extension = name.substr(titleEnd);
  if (lastSep != std::string_view::npos) {
    const size_t folderStart = prevSep == std::string_view::npos ? pos : prevSep + 1;
    parts.kindFolder = name.substr(folderStart, lastSep - folderStart);
  }
  return parts;
}

}  // namespace

// The resources registered from one listing, each with its extension, in
// order. Only a title met twice asks about them: the index is made then,
// from what was added since the last question.
struct ListingExtensions {
  std::vector<std::pair<const CResource*, std::string_view>> added;

  const std::string_view* Find(const CResource* resource) {
    for (; indexed < added.size(); ++indexed) index.emplace(added[indexed].first, added[indexed].second);
    auto it = index.find(resource);
    return it == index.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<const CResource*, std::string_view> index;
  size_t indexed = 0;
};

int CResourceController::LoadDirectory(int lifetime, const char* root, const char* filter) {
  if (!root || !IsResourceLifetime(lifetime)) return 0;
  const std::string top = root;
  const std::string_view prefix = filter ? filter : "";
  int result = 0;
  std::vector<std::string_view> names;

  // Folder pass.
  if (StdUtils::FileExists(top.c_str())) {
    result = 1;
    std::vector<std::string*> found;
    StdUtils::FindFiles((top + "\\*.*").c_str(), found, 0, 0, nullptr);
    names.reserve(found.size());
    for (const std::string* name : found) {
      if (prefix.empty() || name->compare(0, prefix.size(), prefix) == 0) names.emplace_back(*name);
    }
    RegisterNames(lifetime, top, names);
    StdUtils::DeleteAll(found);
  }

  // Archive pass.
  const std::string archivePath = top + ".nga";
  if (StdUtils::FileExists(archivePath.c_str())) {
    result = 1;
    CArchiveFile* archive =
        g_ResourceHooks.archives ? g_ResourceHooks.archives->OpenArchive(archivePath.c_str()) : nullptr;
    if (archive) {
      const std::string levelPrefix = prefix.empty() ? std::string() : std::string(prefix) + "\\";
      // The names as a buffer of 255 characters holds them: a longer one
      // is cut (never inside a double-byte character).
      constexpr size_t kNameBuffer = 255;
      std::deque<std::string> cut;
      names.clear();
      names.reserve(archive->GetEntryCount());
      for (uint32_t i = 0; i < archive->GetEntryCount(); ++i) {
        const CArchiveEntry* entry = archive->GetEntry(i);
        if (!entry) continue;
        std::string_view name = entry->Name();
        if (name.size() >= kNameBuffer) {
          char buffer[kNameBuffer];
          entry->GetName(buffer, sizeof buffer);
          name = cut.emplace_back(buffer);
        }
        if (levelPrefix.empty() || name.compare(0, levelPrefix.size(), levelPrefix) == 0) names.push_back(name);
      }
      RegisterNames(lifetime, top, names);
    } else {
      GetStdUtils().Report("CResourceController::LoadDirectory - Archive Not Opened", archivePath.c_str());
    }
  }
  return result;
}

void CResourceController::LoadLevelResources(const char* root, const char* filter) {
  LoadDirectory(RESOURCE_LEVEL, root, filter);
}

void CResourceController::LoadPrimaryResources() {
  struct Fixed {
    const char* path;
    const char* name;
  };
  const Fixed fixed[] = {
      {"procedure\\embm", "embm"},
      {"procedure\\noise", "noise"},
      {"texture\\skybox_right", "skybox_right"},
      {"texture\\skybox_left", "skybox_left"},
      {"texture\\skybox_top", "skybox_top"},
      {"texture\\skybox_bottom", "skybox_bottom"},
      {"texture\\skybox_front", "skybox_front"},
      {"texture\\skybox_back", "skybox_back"},
  };
  for (const Fixed& f : fixed) {
    CTexture* texture = new CTexture();
    texture->SetSource(f.path, nullptr, 0);
    if (!AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, f.name, texture)) delete texture;
  }

  std::string folder;
  GetResourceDirectoryPath(folder, true);
  if (!LoadDirectory(RESOURCE_PRIMARY, (folder + "kelvo").c_str(), "")) {
    GetStdUtils().Assert("Missed to Primary Resource", "");
  }
  LoadDirectory(RESOURCE_PRIMARY, (folder + "static").c_str(), "");
  std::string game;
  GetGameDirectoryPath(game, false);
  LoadDirectory(RESOURCE_PRIMARY, game.c_str(), "");
  BindCommonResources();
}

void CResourceController::RegisterNames(int lifetime, const std::string& root,
                                        const std::vector<std::string_view>& names) {
  // The resources registered from this one listing, with their extensions:
  // two files of one title that the kind would both read are reported.
  ListingExtensions seen;
  seen.added.reserve(names.size());
  for (const std::string_view name : names) RegisterName(lifetime, root, name, seen);
}

void CResourceController::RegisterName(int lifetime, const std::string& root, std::string_view name,
                                       ListingExtensions& seen) {
  const NameParts parts = SplitName(name);
  const std::string_view title = parts.title;
  const std::string_view ext = parts.extension;
  const int kind = KindOfFolder(parts.kindFolder);
  if (kind < 0 || title.empty()) return;
  const std::string path(parts.path);
  if ((kind == RESOURCE_TEXTURE || kind == RESOURCE_TEXTURE_FONT) && HasResolutionSuffix(path)) {
    // Not a resource of its own: a file its path reads at one render width.
    m_ResolutionVariantPaths.insert(NormaliseArchiveName(CutResolutionSuffix(path)));
    return;
  }

  if (const CResource* earlier = FindIn(kind, lifetime, title)) {
    const std::string_view* here = seen.Find(earlier);
    if (here && IsOwnExtension(kind, *here) && IsOwnExtension(kind, ext)) {
      GetStdUtils().Report("CResourceController::LoadDirectory - Resource Named Twice, First Kept",
                           std::string(name).c_str());
    }
    return;
  }
  if (!IsKnownExtension(kind, ext)) {
    GetStdUtils().Report("CResourceController::LoadDirectory - Unknown Extension", std::string(name).c_str());
  }

  CResource* resource = nullptr;
  switch (kind) {
    case RESOURCE_STRING_TABLE:
      resource = new CStringResource();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_SCENARIO: {
      auto* scenario = new CScenario();
      scenario->Rewind();
      scenario->SetPath(path.c_str(), root.c_str());
      resource = scenario;
      break;
    }
    case RESOURCE_TEXTURE_FONT:
      resource = new CTextureFont();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_TEXTURE: {
      // A level texture named like a primary one sends the primary texture
      // to this file from its next load on.
      if (CResource* primary = FindIn(RESOURCE_TEXTURE, RESOURCE_PRIMARY, title)) {
        if (auto* texture = dynamic_cast<CTexture*>(primary)) texture->SetSource(path.c_str(), root.c_str(), 0);
        return;
      }
      auto* texture = new CTexture();
      const int32_t format = title.compare(0, 5, "font_") == 0 ? kFontTextureFormat : 0;
      if (!texture->SetSource(path.c_str(), root.c_str(), format)) {
        delete texture;
        return;
      }
      resource = texture;
      break;
    }
    case RESOURCE_MESH:
      resource = new CMesh();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_SOUND_EFFECT:
    case RESOURCE_MUSIC: {
      auto* sound = new CSound();
      sound->SetSource(kind == RESOURCE_SOUND_EFFECT ? 2 : 1, path.c_str(), root.c_str());
      resource = sound;
      break;
    }
    case RESOURCE_SCRIPT: {
      auto* script = new CScript();
      if (SameExtension(ext, ".lua")) {
        script->SetSource(1, path.c_str(), root.c_str());
      } else if (SameExtension(ext, ".ksm")) {
        script->SetSource(2, path.c_str(), root.c_str());
      }
      resource = script;
      break;
    }
    case RESOURCE_VERTEX_SHADER:
      resource = new CVSH();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_PIXEL_SHADER:
      resource = new CPSH();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_EFFECT:
      resource = new CFX();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_LAND_MAP:
      resource = new CLandMap();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_HEIGHT_FIELD:
      resource = new CHeightField();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_PLAIN_TEXT:
      resource = new CPlainText();
      resource->SetPath(path.c_str(), root.c_str());
      break;
    case RESOURCE_PARAMETER: {
      auto* record = new CPlayerParameterConst();
      record->Clear();
      record->SetPath(path.c_str(), root.c_str());
      resource = record;
      break;
    }
    default:
      return;
  }
  AddResource(kind, lifetime, std::string(title), resource);
  seen.added.emplace_back(resource, ext);
}
