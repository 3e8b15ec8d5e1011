#pragma once
#include <cstdint>
#include <string>

class CMesh;
class CPlayerParameterConst;

// What the status window shows of one unit parameter record: its category,
// names, caption, values, the script its entry starts and the mesh of the
// preview. Texts are code page 932.
struct StatusRecord {
  int32_t categoryId = -1;  // 0 characters, 2 equipment
  std::string unitName;     // the Japanese unit name
  std::string pilotName;    // the Japanese pilot name
  std::string caption;      // the long caption
  float hp = 0.0f, fp = 0.0f, end = 0.0f, ap = 0.0f;  // the first number of each pair
  std::string fileName;     // the record's file name: the script of its menu entry
  CMesh* mesh = nullptr;    // the unit's mesh, loaded when needed
  int32_t meshType = 0;
  float meshRadius = 0.0f;
};

// Reads a record into the view; false when it cannot. The unit parameter
// reader by default (ReadStatusRecordFromParameter); while it is null no
// record is read and the unit lists show only their headers.
extern bool (*g_ReadStatusRecord)(CPlayerParameterConst* record, StatusRecord& out);
