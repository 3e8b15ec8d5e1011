#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The frame events of one script: per phase, the frames whose arrival
// raises "OnProcessFrame", in the order added (duplicates kept).
class CFrameEventTable {
 public:
  CFrameEventTable() { m_Events.rehash(100); }
  void Add(int32_t frame, int32_t phase) { m_Events[phase].push_back(frame); }
  bool Contains(int32_t frame, int32_t phase) const;

 private:
  std::unordered_map<int32_t, std::vector<int32_t>> m_Events;
};

// One argument of an event call: a number (kind 0) or a text (kind 1).
struct ScriptArgument {
  enum Kind : int32_t { kNumber = 0, kText = 1 };
  static ScriptArgument Number(int32_t n) { return ScriptArgument{kNumber, n, std::string()}; }
  static ScriptArgument Text(const char* t) { return ScriptArgument{kText, 0, t ? t : ""}; }

  int32_t kind = kNumber;
  int32_t number = 0;
  std::string text;
};

using ScriptArguments = std::vector<ScriptArgument>;

// The language behind a script: Lua or KSM.
class CScriptAsset {
 public:
  // Runs the named handler with the arguments (or none) and stores its
  // result text in `out`; leaves `out` as it was without a handler or a
  // result.
  virtual void Lua(std::string& out, const char* name, const ScriptArguments* arguments) = 0;
  // Releases what Load built.
  virtual void Close() = 0;
  // Prepares the handlers from the file's bytes; may register frame events.
  // 0 success, other failure.
  virtual int Load(const char* text, size_t length, CFrameEventTable* events) = 0;
  virtual ~CScriptAsset() = default;
};
