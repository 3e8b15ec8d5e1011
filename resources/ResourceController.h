#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/NameIndex.h"
#include "resources/CommonResources.h"
#include "resources/ResourceKinds.h"
#include "resources/StripQuad.h"

class CLoadingWorkers;
class CResource;
struct ListingExtensions;

// The one resource manager. It holds every resource in one name map per kind
// and lifetime (level lifetime 0, primary lifetime 1) and owns those; it
// registers the primary resources while it is built, loads whole kinds with a
// loading frame before each file, swaps the level resources at each level
// change and walks its resources when the device is lost or reset. Main
// thread only.
class CResourceController {
 public:
  // Builds the containers and registers the primary resources (without
  // loading them). Without the primary folder and its archive the program
  // ends with the assertion "Missed to Primary Resource".
  CResourceController();
  // Deletes every resource of the maps (level ones first, then primary
  // ones) and the strip quads. Run-time resources are their owners' and are
  // not deleted here.
  virtual ~CResourceController();
  CResourceController(const CResourceController&) = delete;
  CResourceController& operator=(const CResourceController&) = delete;

  // --- The registry ---------------------------------------------------

  // The level resource of that kind and name, else the primary one, else
  // null. A unit parameter record found (kind 11) resolves its resources
  // again and a script found (kind 9) is reset, at every lookup. A lookup
  // never adds an entry.
  CResource* GetResource(int kind, const char* name);
  // The entry of one map without the side effects of GetResource.
  CResource* FindResource(int kind, int lifetime, const char* name) const;
  int GetCount(int kind, int lifetime) const;
  // The map's resources by index, in the order they were registered.
  CResource* GetResourceAt(int kind, int lifetime, int index) const;
  // Enters the resource under the name; the first registration of a name
  // wins: false, and the resource is not taken, when the name is there.
  bool AddResource(int kind, int lifetime, const std::string& name, CResource* resource);

  // A resource made at run time (a text texture of a caption, a status
  // window ...) joins run-time list 0 or 1 so that the device walks reach
  // it. Its owner keeps it and deletes it; deleting it takes it out of the
  // list.
  void AddRuntimeResource(int list, CResource* resource);
  void RemoveRuntimeResource(CResource* resource);
  const std::deque<CResource*>& GetRuntimeResources(int list) const { return m_Runtime[list == 0 ? 0 : 1]; }

  // The file a primary sound effect or music resource is read from when no
  // resource file is found ("System.SetExternalResource"); a second call for
  // a path replaces the file.
  void SetExternalPath(const char* resourcePath, const char* file);
  // The file, or null for a path never entered.
  const char* GetExternalPath(const char* resourcePath) const;

  void BindCommonResources();
  const CCommonResources& GetCommonResources() const { return m_CommonResources; }

  // Device lost: every run-time resource (list 0, then 1) and every texture
  // outside the managed pool is unloaded, and the own textures of every
  // mesh texture table outside it released, level lifetime first. Device
  // reset: the same walk loading them again.
  void OnLostDevice();
  void OnResetDevice();

  // --- The scanner ----------------------------------------------------

  // Registers, not loading them, the resources of the folder tree `root`
  // and then of the archive `root` + ".nga" into the maps of the lifetime.
  // With a filter (a level name) only names beginning with it are taken.
  // 1 when the folder or the archive exists, else 0.
  int LoadDirectory(int lifetime, const char* root, const char* filter);
  // LoadDirectory with the level lifetime: the scene directory and the
  // level name.
  void LoadLevelResources(const char* root, const char* filter);
  // The start-up registration: the eight fixed textures, then the primary
  // folder "kelvo", the folder "static" and the game directory, each with
  // its archive; then the common resources are bound.
  void LoadPrimaryResources();

  // --- The loading passes ---------------------------------------------

  // Hands the file half of the primary textures' and shaders' loads to the
  // loading workers ahead of the start-up pass, while the main thread makes
  // the device; they are completed by Load in the pass's order as usual.
  // Nothing when the passes use no workers or the log is on (a texture's
  // line names the device's free memory, which needs the device). Any change
  // to the registry, a device walk or a later pass first takes the early
  // jobs back, and Load begins them again when what they read has changed
  // (the render width, the texture size limit, the number of workers).
  void StartEarlyLoads();
  // For tests: waits until every job StartEarlyLoads began has run.
  void WaitForEarlyLoads();
  // The start-up load of every primary resource with the loading bar, then
  // the strip quads, then "OnLoad" of the script "autoexec".
  void Load();
  // Loads every resource of one map: for each, a bar step captioned with its
  // folder, one loading frame, then its Load. Meshes get their variant links
  // afterwards.
  void Load_core(int kind, int lifetime);
  // Loads every level resource with a bar of its own, then ends the bar.
  void LoadLevelKinds();
  // Deletes every resource of one map; for kind 0 also forgets run-time list
  // number `lifetime` (its resources are their owners' to delete).
  void UnloadKind(int kind, int lifetime);
  void UnloadLevelResources();
  // Loads one kind again in both lifetimes, without threaded loading.
  void ReloadKind(int kind);
  // After a change of the render width: loads again, without threaded
  // loading or loading frames, only the textures whose file may differ at
  // the new width (one taken for the old width, or one whose path has a
  // file for some width among the folders and archives scanned). Every
  // other texture would be read from the same file: it stays as it is.
  void ReloadTexturesForRenderWidth();
  // Whether a file for some render width ("_640", "_800", "_1024") of this
  // texture path was seen by a scan.
  bool HasResolutionVariant(const std::string& path) const;

  void CreateStripQuads();
  // The vertex buffer of a strip quad, or null.
  void* GetStripQuad(int group, int frame) const;

 private:
  // A name map that also remembers the order of registration.
  struct NameMap {
    NameIndex<CResource*> byName;
    std::vector<CResource*> order;
  };

  NameMap& Map(int kind, int lifetime) { return m_Maps[kind * kResourceLifetimeCount + lifetime]; }
  const NameMap& Map(int kind, int lifetime) const { return m_Maps[kind * kResourceLifetimeCount + lifetime]; }

  // FindResource by a piece of text.
  CResource* FindIn(int kind, int lifetime, std::string_view name) const;
  // Registers the names of one folder listing or one archive, in order.
  void RegisterNames(int lifetime, const std::string& root, const std::vector<std::string_view>& names);
  // `seen`: the extension of each resource registered from this listing.
  void RegisterName(int lifetime, const std::string& root, std::string_view name, ListingExtensions& seen);
  void WalkDevice(bool lost);
  void LinkMeshVariants(int lifetime);
  // Begins every load of the lifetime's maps that has a file half and hands
  // those to loading workers, in the order the pass completes them; null
  // when the passes use no workers.
  std::unique_ptr<CLoadingWorkers> StartWorkers(int lifetime);
  // What the early jobs read besides their own resource.
  struct EarlyInputs {
    int renderWidth = 0, textureWidthMax = 0, workers = 0;
    bool log = false;
    bool operator==(const EarlyInputs&) const = default;
  };
  static EarlyInputs CurrentEarlyInputs();
  // The workers of StartEarlyLoads if what their jobs read is unchanged,
  // else null (the jobs are taken back); either way none are left early.
  std::unique_ptr<CLoadingWorkers> TakeEarlyWorkers();
  // Takes back the early jobs no worker has begun and waits for the others.
  void DropEarlyLoads();
  void ReleaseStripQuads();

  void* m_StripQuads[kStripQuadGroups * kStripQuadFrames] = {};
  std::unordered_map<std::string, std::string> m_ExternalPaths{100};
  // The paths (normalised as archive names, suffix cut) that have a file
  // for some render width, from every scan so far.
  std::unordered_set<std::string> m_ResolutionVariantPaths;
  CCommonResources m_CommonResources{this};
  std::deque<CResource*> m_Runtime[2];
  NameMap m_Maps[kResourceKindCount * kResourceLifetimeCount];
  // The workers of the pass in progress (Load, LoadLevelKinds), or null.
  CLoadingWorkers* m_pWorkers = nullptr;
  // The workers of StartEarlyLoads until Load takes them, or null.
  std::unique_ptr<CLoadingWorkers> m_pEarlyWorkers;
  EarlyInputs m_EarlyInputs;
};

// The one manager, created and deleted by the engine object.
extern CResourceController* g_pResourceController;
