// Walks the list of every command row (CommandRowList.h) against the
// interpreter's table: each row must reach a handler of its own, through
// the key and level the list gives.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"
#include "tests/core/CommandRowList.h"

namespace {

struct Resolved {
  CommandHandler handler;
  CCommandTable::Key taker;
};

Resolved ResolveText(const CCommandTable& table, const std::string& text) {
  CommandStatement s(text.c_str(), text.size(), nullptr, nullptr, nullptr);
  Resolved r;
  r.handler = table.Resolve(s, &r.taker);
  return r;
}

// The same path with its last component replaced by a name no row has.
std::string Sibling(const std::string& path) {
  const size_t dot = path.rfind('.');
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ".NoSuchRow";
}

bool ExpectedMissing(const char* path) {
  for (const char* missing : kCommandRowsExpectedMissing) {
    if (std::strcmp(missing, path) == 0) return true;
  }
  return false;
}

TEST(CommandRowList, EveryRowReachesItsOwnHandlerThroughItsKey) {
  CSceneAssembleror interpreter;
  const CCommandTable& table = interpreter.Table();
  for (const CommandRowEntry& row : kCommandRows) {
    SCOPED_TRACE(row.path);
    std::string path = row.path;
    if (row.kind == kAlias) {
      CSceneAssembleror::PreprocessLine(path);
      path = path.substr(0, path.find(','));
    }
    const Resolved r = ResolveText(table, path);
    // A row of a group must not be the handler that also takes a name the
    // group has no row for (a catch-all that sorts the method itself).
    const bool own = r.handler && (row.kind != kRow || r.taker.fullPath ||
                                   ResolveText(table, Sibling(path)).handler != r.handler);
    if (ExpectedMissing(row.path)) {
      EXPECT_FALSE(own) << "registered now: take it off the expected-missing list";
      continue;
    }
    ASSERT_NE(r.handler, nullptr) << "no handler";
    EXPECT_TRUE(own) << "reached by a name it does not have";
    EXPECT_EQ(r.taker.level, row.level);
    EXPECT_EQ(r.taker.key, row.key);
    if (row.kind == kAnyMethod) {
      EXPECT_NE(ResolveText(table, path + ".NoSuchRow").handler, nullptr) << "takes every method";
    }
  }
}

TEST(CommandRowList, ListsEachRowOnceAndEachMissingRowIsListed) {
  std::set<std::string> seen;
  for (const CommandRowEntry& row : kCommandRows) EXPECT_TRUE(seen.insert(row.path).second) << row.path;
  for (const char* missing : kCommandRowsExpectedMissing) {
    if (*missing) { EXPECT_TRUE(seen.count(missing)) << missing; }
  }
}

// A group that takes a statement without a row for it: Dispatch says taken,
// Resolve finds no handler; a statement no key takes has no taker.
TEST(CommandRowList, ResolveTellsATakenStatementFromARegisteredRow) {
  CSceneAssembleror interpreter;
  const CCommandTable& table = interpreter.Table();
  const char* text = "Renderer.NoSuchRow";
  CommandStatement s(text, std::strlen(text), nullptr, nullptr, nullptr);
  CCommandTable::Key taker;
  EXPECT_EQ(table.Resolve(s, &taker), nullptr);
  EXPECT_EQ(taker.level, 10);
  EXPECT_EQ(taker.key, "Renderer");
  EXPECT_TRUE(table.Dispatch(s));
  const Resolved none = ResolveText(table, "renderer.SetScreenMode");
  EXPECT_EQ(none.handler, nullptr);
  EXPECT_EQ(none.taker.level, 0);
  EXPECT_EQ(ResolveText(table, "Renderer.SetScreenMode").taker.fullPath, true);
}

}  // namespace
