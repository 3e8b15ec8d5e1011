/*
 * Copies one parameter record into the plain view that the status window draws from; the mesh
 * pointer is borrowed from the record.
 */
#include "ui/StatusRecordReader.h"

#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"

bool ReadStatusRecordFromParameter(CPlayerParameterConst* record, StatusRecord& out) {
  if (!record) return false;
  record->ResolveResources();
  out.categoryId = record->m_CategoryID;
  out.unitName = record->m_UnitName.first;
  out.pilotName = record->m_PilotName.first;
  out.caption = record->m_LongCaption;
  out.hp = record->m_HP.m_Value;
  out.fp = record->m_FP.m_Value;
  out.end = record->m_End.m_Value;
  out.ap = static_cast<float>(record->m_AP);
  // The file title: the last part of the record's path.
  const std::string& path = record->GetPath();
  // Both separators count: "a\b/c.txt" gives "c.txt", and a path without a separator is taken
  // whole.
  const size_t slash = path.find_last_of("\\/");
  out.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  out.mesh = record->m_pMesh;
  out.meshType = record->m_MeshType;
  out.meshRadius = out.mesh ? out.mesh->m_Bounds.sphere.radius : 0.0f;
  return true;
}
