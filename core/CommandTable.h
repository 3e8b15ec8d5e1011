#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandPathCache.h"
#include "core/CommandStatement.h"

// The vocabulary of the command language and its matching order.
//
// A command is a function that takes one parsed statement and reads its own
// arguments. Commands are reached in one of two ways:
// - a full path: the statement's whole path ("Renderer.SetScreenMode")
//   must equal the key exactly, spaces and all;
// - a group: one component of the path (the first, unless said otherwise)
//   equals the group's key ("System"); inside the group the components
//   after it select a row ("RPCServer.SetHostName"). Components are trimmed,
//   so spaces around the dots do not matter here. A row matches when its
//   components equal the statement's next ones; further components of the
//   statement are ignored, so a row "Dump" after "Dump.EnvBuffer" catches
//   every other "Dump". Rows are tried in the order they were added.
// Names are compared exactly and case-sensitively.
//
// Every key belongs to one of ten levels, tried in order; the first key
// that matches takes the statement and nothing later is tried. A group that
// takes a statement but has no row for it does nothing and reports nothing.
// Within one level no two keys can take the same statement, so the order of
// registration within a level does not matter. The levels, with the keys
// that live there:
//   1  "EroGC", "GC"
//   2  full paths "Call", "Exec", "Execute", "exec", "exit"
//   3  "UILogin", "MouseCursor", "Device", "BG", "BGLoop", "WireBox",
//      "StatusWindow", "Balloon", "TextureTextDebugger", "TextTexture2DBack",
//      "TextTexture2DFront", "StaticTexture2DBack", "StaticTexture2DFront",
//      "Selector", "Input"
//   4  "RunGC", "TPSGC", "MineSweeperGC", "PFSGC", "System", "ConsoleText",
//      "Test", "ChangeLevel", "Debug", "SkyBox", "Skybox", "Jump", "Camera",
//      "FakeCamera", "Camera[1]", "Camera[BG]", "Blur", "DoF", "Water",
//      "Parameter"
//   5  full path "Renderer.SetMipMapFilterMode"; "LensFlare",
//      "DynamicReflection", "DynamicShadow", "Light"
//   6  full paths "Renderer.SetBackgroundDraw", "FakeBG.SetDrawMode",
//      "FakeBG.SetFogRange", "Renderer.SetFarClip", "FakeBG.SetMapChipSize",
//      "MakeSkybox", "Renderer.ResetViewPort",
//      "Renderer.SetVertexProcessingMode", "EnemyGroup.Add", "Enemy.Add",
//      "StaticTexture.Add", "Static.Texture.Add", "Renderer.SetScreenMode",
//      "ResetLevel", "ReloadLevel", "Static.Eroge.LoadAssembler",
//      "Static.Eroge.Set", "Static.Eroge.Show", "Static.Eroge.Hide",
//      "Static.Eroge.SetType", "Static.Eroge.CR", "Static.Eroge.Clear",
//      "Static.Eroge.SetPosition", "Scene.Stop"
//   7  "SimpleText", "Actor", "Actor[1]", "ActorBG", "Actor[BG]", "Audio"
//   8  full paths "FakeBG.Load", "FakeBG.Show", "FakeBG.Hide",
//      "Renderer.BeginUpdate", "Renderer.EndUpdate",
//      "Static.HexaSkyBox.SetAngleOfView", "Static.HexaSkyBox.Show",
//      "Static.Grid.SetColor", "Static.Grid.Show"
//   9  "owner", "Owner", "this", "lib", "Transition", "Caption", "PDB", "SFX"
//   10 "Renderer"
// A statement that no key takes is reported as "Invalid Command: [ %s ]",
// unless its first component is "Renderer".
//
// Adding commands. The rows of a group live in the file of the object they
// drive, in one registration function of that file. Group and Path take the
// key's level from the matching order (core/CommandMatchOrder.cpp), so the
// key takes statements from the moment its rows are registered:
//
//   void RegisterAudioCommands(CCommandTable& table) {
//     CommandGroup& audio = table.Group("Audio");
//     audio.Add("BGM.SetVolume", [](const CommandStatement& s) { ... s.Int(1) ... });
//   }
//
// A new row is a line in that function. A new registration function is
// declared and called once in core/CommandGroups.cpp, which the interpreter
// runs when it is built. Several files may add rows to one group: AddGroup
// with a key already at that level gives the same group.

// Names to values, found by exact name: a fixed number of buckets chosen
// by a hash of a few bytes (names are short and differ at the ends), each
// bucket a short list compared name by name. Look-ups make no string.
// Names are short: a byte loop beats a call to memcmp.
inline bool SameCommandName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

template <typename T, size_t Buckets>
class CommandNameMap {
 public:
  static_assert((Buckets & (Buckets - 1)) == 0, "a power of two");
  const T* Find(std::string_view name) const {
    for (const auto& slot : m_Buckets[Bucket(name)]) {
      if (SameCommandName(slot.first, name)) return &slot.second;
    }
    return nullptr;
  }
  T& operator[](std::string_view name) {
    auto& bucket = m_Buckets[Bucket(name)];
    for (auto& slot : bucket) {
      if (slot.first == name) return slot.second;
    }
    bucket.emplace_back(std::string(name), T());
    return bucket.back().second;
  }
  void clear() {
    for (auto& bucket : m_Buckets) bucket.clear();
  }
  template <typename F>
  void ForEach(F&& f) {
    for (auto& bucket : m_Buckets) {
      for (auto& slot : bucket) f(slot.second);
    }
  }

 private:
  static size_t Bucket(std::string_view s) {
    if (s.empty()) return 0;
    const auto at = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(s[i])); };
    return (s.size() * 31u + at(0) * 7u + at(s.size() - 1) * 3u + at(s.size() / 2)) & (Buckets - 1);
  }
  std::vector<std::pair<std::string, T>> m_Buckets[Buckets];
};

class CommandGroup {
 public:
  // `method`: the components after the group's key, joined by "."; an empty
  // method takes every statement of the group that reaches it.
  CommandGroup& Add(const char* method, CommandHandler handler);
  // The first row that matches the statement's components from `first` on.
  CommandHandler Find(const CommandStatement& statement, size_t first) const;

 private:
  struct Row {
    std::vector<std::string> components;
    CommandHandler handler;
  };
  bool Matches(const Row& row, const CommandStatement& statement, size_t first, size_t from) const;
  void BuildIndex();

  std::vector<Row> m_Rows;
  // The rows a statement can reach, in the order added, by the statement's
  // first component after the key: those whose first component is that
  // name, with the rows of no components (which take anything) merged in.
  // A name no row starts with reaches only the rows of no components.
  CommandNameMap<std::vector<uint32_t>, 32> m_ByFirst;
  std::vector<uint32_t> m_TakeAll;
};

class CCommandTable {
 public:
  static constexpr int kLevels = 10;

  CCommandTable();
  ~CCommandTable();
  CCommandTable(const CCommandTable&) = delete;
  CCommandTable& operator=(const CCommandTable&) = delete;

  void AddPath(int level, const char* path, CommandHandler handler);
  // The group or full path at the level the matching order gives its key.
  // A key the order does not hold is reported ("CCommandTable - Key Not In
  // Match Order") and takes nothing: its rows go to a group no statement
  // reaches.
  CommandGroup& Group(const char* key);
  void Path(const char* path, CommandHandler handler);
  // The group under `key`, compared with path component `component`.
  CommandGroup& AddGroup(int level, const char* key, size_t component = 0);
  // A second key for a group ("Owner" for "owner").
  void AddGroupKey(int level, const char* key, CommandGroup& group, size_t component = 0);

  // Runs the command that takes the statement. False when no key takes it;
  // true when a key took it, whether or not its group had a row for it.
  bool Dispatch(const CommandStatement& statement) const {
    // A path matched before goes straight to its command. The result is a
    // copy: the command may run statements that refill the slot.
    CommandPathCache::Result seen;
    if (!m_Seen.Find(statement.Path(), seen)) seen = Match(statement);
    if (seen.handler) seen.handler(statement);
    return seen.taken;
  }

  // Every key registered, in matching order.
  struct Key {
    int level;
    std::string key;
    bool fullPath;
  };
  // The handler Dispatch would run for the statement, without running it:
  // null when no key takes it and when the group that takes it has no row
  // for it. `taker`, when given, receives the key that took the statement
  // (level 0 when none did).
  CommandHandler Resolve(const CommandStatement& statement, Key* taker = nullptr) const;

  std::vector<Key> Keys() const;

 private:
  struct Entry {
    int level;
    std::string key;
    size_t component;        // for a group
    CommandHandler handler;  // a full path
    CommandGroup* group;     // or a group
  };
  void Insert(Entry entry);
  bool ValidLevel(int level, const char* key) const;
  bool Takes(const Entry& entry, const CommandStatement& statement) const;
  // The entry that takes the statement, or null.
  const Entry* Taker(const CommandStatement& statement) const;
  // What Dispatch runs for a path it has not matched before, kept for it.
  CommandPathCache::Result Match(const CommandStatement& statement) const;
  void BuildIndex();

  std::vector<Entry> m_Entries;  // by level, then in the order added
  std::vector<std::unique_ptr<CommandGroup>> m_Groups;
  // Only the entries that can take a statement with a given first path
  // component are compared: the keys of groups on the first component and
  // full paths, listed under that exact component, in matching order.
  // Groups on a later component (and the rare key the split could read
  // otherwise) are tried for every statement.
  CommandNameMap<std::vector<uint32_t>, 256> m_ByFirst;
  std::vector<uint32_t> m_Everywhere;
  // Paths matched before, with what took them.
  mutable CommandPathCache m_Seen;
};
