#include "resources/ResourceFileProbe.h"

#include "foundation/FileUtils.h"

bool ResourceFileExists(const std::string& path) { return StdUtils::FileExists(path.c_str()); }
