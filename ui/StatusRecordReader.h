#pragma once
#include "ui/StatusRecord.h"

// The status window's view of a unit parameter record: its category, the
// Japanese names, the long caption, the gauge values and AP, the file title
// (the script its menu entry starts) and the mesh with its bounding radius.
bool ReadStatusRecordFromParameter(CPlayerParameterConst* record, StatusRecord& out);
