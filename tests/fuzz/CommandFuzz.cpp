// Feeds arbitrary bytes to the command interpreter's readers as a command
// file: the line reader (in small reads, so that lines move and the buffer
// grows), the statement parser and the matching of every key of the
// interpreter's match order, at its level, against a table whose rows only
// read their arguments through every typed getter.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/CommandFileReader.h"
#include "core/CommandMatchOrder.h"
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"
#include "render/RenderContext.h"

// No renderer here: time arguments count at the default frame rate.
CRenderContext* g_pRenderContext = nullptr;

namespace {

void ReadEverything(const CommandStatement& s) {
  size_t length = 0;
  for (size_t c = 0; c <= s.ComponentCount(); ++c) length += s.Component(c).size();
  if (length > s.LineLength()) __builtin_trap();
  for (size_t n = 0; n <= s.ArgumentCount() + 1; ++n) {
    const char* text = s.Text(n);
    if (!text) __builtin_trap();
    if (std::strlen(text) > s.LineLength()) __builtin_trap();
    s.Int(n);
    s.Float(n);
    s.Bool(n);
    s.ReportedInt(n, 7);
    s.ReportedFloat(n, 0.5f);
    s.ReportedBool(n, true);
    s.ReportedText(n, "d");
    s.FrameCount(n);
    bool negate = false;
    s.Register(n, &negate);
  }
}

const CCommandTable& Table() {
  static CCommandTable* table = [] {
    auto* t = new CCommandTable();
    size_t count = 0;
    const MatchOrderKey* keys = MatchOrderKeys(&count);
    for (size_t i = 0; i < count; ++i) {
      if (keys[i].fullPath) {
        t->AddPath(keys[i].level, keys[i].key, ReadEverything);
        continue;
      }
      CommandGroup& group = t->AddGroup(keys[i].level, keys[i].key, i % 3 == 0 ? 1 : 0);
      group.Add("Set", ReadEverything).Add("Set.Value", ReadEverything).Add("A.B.C", ReadEverything);
      if (i % 2) group.Add("", ReadEverything);
    }
    return t;
  }();
  return *table;
}

bool RunLine(void*, char* line) {
  const size_t length = std::strlen(line);
  CommandStatement statement(line, length, nullptr, nullptr, nullptr);
  if (statement.Path().size() > length) __builtin_trap();
  Table().Dispatch(statement);
  std::string copy(line, length);
  CSceneAssembleror::ParseFrameCount(copy.c_str());
  CSceneAssembleror::ParseRegister(copy.c_str());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("kelvo-command-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  lseek(fd, 0, SEEK_SET);
  const size_t readSize = size > 0 ? 1 + data[0] % 64 : 1;
  ReadCommandLines(fd, readSize, RunLine, nullptr);
  return 0;
}
