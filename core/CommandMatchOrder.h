#pragma once
#include <cstddef>

// The interpreter's matching order: every key of the command language with
// the level it is tried at (1 first, 10 last; see core/CommandTable.h). A
// group key is compared with a statement's first path component, a full
// path with its whole path. The rows of a group are registered by the file
// of the object they drive (CCommandTable::Group); their key takes
// statements from then on, at the level this list gives it.
struct MatchOrderKey {
  int level;
  const char* key;
  bool fullPath;
};

// The whole list, by level.
const MatchOrderKey* MatchOrderKeys(size_t* count);
// The level of a group key (fullPath false) or of a full path; 0 for a key
// that is not in the list.
int MatchOrderLevel(const char* key, bool fullPath);
