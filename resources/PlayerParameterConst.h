#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/Gauge.h"
#include "resources/Resource.h"
#include "resources/TextPair.h"

class CMesh;
class CSound;

// A unit parameter record (kind 11, "parameter\*.xml", root element
// "KelvoObject"): a unit's names, abilities and resources. The resource
// manager holds one per file, the template; a unit copies it into its own
// record (CopyTo) and changes only that copy. Texts are code page 932; pairs
// hold the Japanese text first and the English one second.
class CPlayerParameterConst : public CResource {
 public:
  CPlayerParameterConst();
  ~CPlayerParameterConst() override;

  // Reads the record's file; always 1. A file that cannot be opened, or is
  // not a unit record, is reported and leaves the record as it was.
  int Load() override;
  // Unloading keeps every value.
  void Unload() override;

  // The numbers and references back to their defaults; the texts stay.
  void Clear();
  // Looks the meshes up again by name, and fills each sound list from its
  // names once (while it is empty); names without a resource are left out.
  void ResolveResources();
  // Resolves the source and copies into the destination what a unit takes
  // over (see the .cpp); 0 without effect for a null destination, else the
  // fire interval.
  static int CopyTo(CPlayerParameterConst* source, CPlayerParameterConst* destination);
  // Reads the bytes of a record file into the record (what Load does with
  // the file); false, with the record untouched, when they hold no
  // "KelvoObject" root. Values that are not numbers or do not fit are
  // reported and take their defaults.
  bool Parse(const char* text, size_t length);
  // The record's file as log lines name it: its root folder, then its path.
  std::string SourceName() const;

  std::string m_ShortCaption;
  std::string m_LongCaption;
  float m_FireInterval = 4.0f;
  int32_t m_CategoryID = 1;
  CMesh* m_pMesh = nullptr;
  CMesh* m_pArmorBrokenMesh = nullptr;
  CMesh* m_pLowMesh = nullptr;
  int32_t m_MeshType = 0;
  std::string m_MeshID;
  std::string m_LowMeshID;
  std::string m_ArmorBrokenMeshID;
  std::string m_DyingSoundIDs;
  std::string m_VanishSoundIDs;
  std::string m_HitSoundIDs;
  std::vector<CSound*> m_DyingSounds;
  std::vector<CSound*> m_VanishSounds;
  std::vector<CSound*> m_HitSounds;
  TextPair m_PilotName;
  TextPair m_UnitName;
  TextPair m_CategoryName;
  CGauge m_HP;
  CGauge m_FP;
  CGauge m_End;
  float m_DyingBombDiameter = 0.0f;
  float m_SphereCollisionDiameter = 0.0f;
  float m_CollisionRadius = 0.0f;
  int32_t m_PenetrationFactor = 0;
  // Frames until the skill can be used again; the games count it down.
  int32_t m_RechargeCountdown = 0;
  int32_t m_RechargeTime = 60;    // frames
  int32_t m_ActivationTime = 60;  // frames
  int32_t m_AP = 0;
  int32_t m_FPCost = 0;
  int32_t m_BarrierFactor = 0;
  float m_SkillActivationTimeMP = 1.0f;
  float m_KnockBackVectorLength = 0.0f;
  float m_KnockBackBarrierFactor = 1.0f;

 private:
  bool m_MissingMeshReported = false;
};
