/*
 * Turns an XML unit record into numbers, names and resource references, and copies them from a
 * template into a unit's own record. Load opens the file and hands its bytes to Parse, which
 * stores names of meshes and sounds but looks none up. ResolveResources turns those names into
 * pointers through g_pResourceController, so it needs the mesh and sound resources registered
 * first. CopyTo resolves the template before copying, so the unit gets current pointers. The
 * pointers are borrowed: no method here deletes a mesh or a sound.
 */
#include "resources/PlayerParameterConst.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/Frames.h"
#include "foundation/ProfilerXML.h"
#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "sound/Sound.h"

namespace {

// Reads the elements of one record, checking that every number is one: a
// value that is not a number, is not finite or does not fit takes the
// default with a report naming the file and the element.
class RecordReader {
 public:
  // The parser is held by reference and must outlive the reader. Paths name the elements from the
  // root down, with a tab between levels.
  RecordReader(CProfilerXML& xml, const std::string& source) : xml_(xml), source_(source) {}

  void Text(const char* path, std::string& out) { xml_.GetString(path, out, nullptr); }

  // A missing element takes the default silently; a present text that fails the check is reported
  // as well.
  void Int(const char* path, int32_t& out, int32_t defaultValue) {
    std::string text;
    if (xml_.GetString(path, text, nullptr) != 0) {
      out = defaultValue;
      return;
    }
    // strtoll sets errno on overflow but never clears it, so a leftover ERANGE would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The value is read in 64 bits so that the 32-bit limits can be tested: 3000000000 parses, but
    // exceeds 2147483647 and gives the default.
    if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) {
      Invalid(path, text);
      out = defaultValue;
      return;
    }
    int value = 0;
    xml_.GetInt(path, value, defaultValue);
    out = value;
  }

  // Works like Int, except that an empty element counts as missing and is not reported.
  void Float(const char* path, float& out, float defaultValue) {
    std::string text;
    if (xml_.GetString(path, text, nullptr) != 0 || text.empty()) {
      out = defaultValue;
      return;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod accepts "nan" and "inf" as numbers and returns infinity on overflow, so isfinite has
    // to turn them away. The limit lies just below the largest float, about 3.4e38: 1e39 is finite
    // as a double but would not fit.
    if (end == text.c_str() || !std::isfinite(v) || std::fabs(v) > 3.0e38) {
      Invalid(path, text);
      out = defaultValue;
      return;
    }
    xml_.GetFloat(path, out, defaultValue);
  }

  // Seconds read as a float and counted in frames; a time whose frame count
  // does not fit a 32-bit integer takes the default.
  void Frames(const char* path, int32_t& out, float defaultSeconds) {
    float seconds = defaultSeconds;
    Float(path, seconds, defaultSeconds);
    // 2147483520 is the largest float below 2 to the power 31, so whatever passes can be converted
    // to a 32-bit count. At 60 frames a second the limit is about 35.8 million seconds. The text
    // is fetched again because Float hands back just the number.
    if (std::fabs(60.0f * seconds) >= 2147483520.0f) {
      std::string text;
      xml_.GetString(path, text, nullptr);
      Invalid(path, text);
      seconds = defaultSeconds;
    }
    out = ::Frames(seconds);
  }

  // The maximum read.
  int32_t Gauge(const char* path, CGauge& out, int32_t defaultMax) {
    int32_t max = defaultMax;
    Int(path, max, defaultMax);
    // The value is returned as well, so that Parse can judge what was read.
    out.SetMax(max);
    return max;
  }

  // A value a unit can be made of, but most likely a slip in the record:
  // kept as written, and said.
  void Unusual(bool unusual, const char* path, const std::string& value) {
    if (!unusual) return;
    GetStdUtils().Report("CPlayerParameterConst::Load - Unusual Value, Kept", Detail(path, value).c_str());
  }

 private:
  std::string Detail(const char* path, const std::string& text) const {
    std::string detail = source_ + " " + path + " \"" + text.substr(0, 64) + "\"";
    // The path's tabs become slashes, which keeps the report in one column and shows the path as
    // "KelvoObject/Ability/HPMax".
    for (char& c : detail) {
      if (c == '\t') c = '/';
    }
    return detail;
  }
  void Invalid(const char* path, const std::string& text) {
    GetStdUtils().Report("CPlayerParameterConst::Load - Invalid Value, Default Used", Detail(path, text).c_str());
  }

  CProfilerXML& xml_;
  const std::string source_;  // kept by value: the caller builds the path for the call
};

CMesh* FindMesh(const std::string& name) {
  if (!g_pResourceController) return nullptr;
  // The cast gives null both for an unknown name and for a resource that is not a CMesh.
  return dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, name.c_str()));
}

// Appends the sound effect of every name of the comma-separated list that
// has one, in order.
void FillSounds(std::vector<CSound*>& list, const std::string& names) {
  // The controller resolves a parameter record at every lookup, so without the test for a filled
  // list each lookup would append the same sounds again. A list that stayed empty is tried again
  // next time.
  if (!list.empty() || !g_pResourceController) return;
  StdUtils::CStringToken tokens;
  tokens.Tokenize(names.c_str(), ",");
  for (const std::string& name : tokens.m_Tokens) {
    if (name.empty()) continue;
    if (auto* sound = dynamic_cast<CSound*>(g_pResourceController->GetResource(RESOURCE_SOUND_EFFECT, name.c_str()))) {
      list.push_back(sound);
    }
  }
}

}  // namespace

CPlayerParameterConst::CPlayerParameterConst() { Clear(); }

CPlayerParameterConst::~CPlayerParameterConst() = default;

// The constructor runs this after the member initialisers, so its values win: both skill times
// start at 0. Fire interval, barrier factor, category ID and mesh type are left alone. The sound
// lists, once emptied, are filled again from the kept names by the next ResolveResources.
void CPlayerParameterConst::Clear() {
  m_pMesh = m_pArmorBrokenMesh = m_pLowMesh = nullptr;
  m_DyingSounds.clear();
  m_VanishSounds.clear();
  m_HitSounds.clear();
  m_HP.Clear();
  m_FP.Clear();
  m_End.Clear();
  m_DyingBombDiameter = m_SphereCollisionDiameter = m_CollisionRadius = 0.0f;
  m_AP = m_FPCost = 0;
  m_KnockBackVectorLength = 0.0f;
  m_ActivationTime = m_RechargeCountdown = m_RechargeTime = m_PenetrationFactor = 0;
  m_SkillActivationTimeMP = 1.0f;
  m_KnockBackBarrierFactor = 1.0f;
}

// The record's file as log lines name it: its root folder, then its path.
std::string CPlayerParameterConst::SourceName() const {
  if (GetRoot().empty()) return m_Path;
  std::string name = GetRoot();
  if (name.back() != '\\') name += '\\';
  return name + m_Path;
}

int CPlayerParameterConst::Load() {
  CResourceStream stream;
  const std::string source = SourceName();
  if (!stream.SetSource(RESOURCE_PARAMETER, m_Path.c_str(), m_Root.c_str()) || !stream.Open()) {
    GetStdUtils().Report("CPlayerParameterConst::Load - Cannot Open", source.c_str());
    stream.Close();
    return 1;
  }
  if (!Parse(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()))) {
    GetStdUtils().Report("CPlayerParameterConst::Load - Not a Unit Record", source.c_str());
  }
  // Parse reads straight from the stream's data, so the stream must stay open until it returns.
  stream.Close();
  return 1;
}

void CPlayerParameterConst::Unload() {}

bool CPlayerParameterConst::Parse(const char* text, size_t length) {
  CProfilerXML xml;
  // A loose file's count includes the NUL added after its bytes.
  while (length > 0 && text[length - 1] == '\0') --length;
  xml.Parse(text, length);
  std::vector<std::string> root;
  // The root is tested before the first member is written; that is what leaves the record
  // untouched on failure.
  if (xml.GetStrings("KelvoObject", root) != 0) return false;

  RecordReader r(xml, SourceName());
  r.Int("KelvoObject\tCategoryID", m_CategoryID, 1);
  r.Text("KelvoObject\tName\tPilot\tJapanese", m_PilotName.first);
  r.Text("KelvoObject\tName\tPilot\tEnglish", m_PilotName.second);
  r.Text("KelvoObject\tName\tUnit\tJapanese", m_UnitName.first);
  r.Text("KelvoObject\tName\tUnit\tEnglish", m_UnitName.second);
  r.Text("KelvoObject\tName\tCategory\tJapanese", m_CategoryName.first);
  r.Text("KelvoObject\tName\tCategory\tEnglish", m_CategoryName.second);
  r.Text("KelvoObject\tCaption\tJapanese\tLong", m_LongCaption);
  r.Text("KelvoObject\tCaption\tJapanese\tShort", m_ShortCaption);
  r.Text("KelvoObject\tResource\tMeshID", m_MeshID);
  // The variants are found by naming alone: "unit" gives "unit_low" and "unit_armorbroken".
  // Whether such meshes exist is decided in ResolveResources.
  m_LowMeshID = m_MeshID + "_low";
  m_ArmorBrokenMeshID = m_MeshID + "_armorbroken";
  r.Int("KelvoObject\tResource\tMeshType", m_MeshType, 0);
  r.Text("KelvoObject\tResource\tDyingSoundID", m_DyingSoundIDs);
  r.Text("KelvoObject\tResource\tVanishSoundID", m_VanishSoundIDs);
  r.Text("KelvoObject\tResource\tHitSoundID", m_HitSoundIDs);
  r.Float("KelvoObject\tAbility\tFireInterval", m_FireInterval, 4.0f);
  r.Float("KelvoObject\tAbility\tDyingBombDiameter", m_DyingBombDiameter, 0.0f);
  r.Float("KelvoObject\tAbility\tSphereCollisionDiameter", m_SphereCollisionDiameter, 0.0f);
  r.Gauge("KelvoObject\tAbility\tFPMax", m_FP, 0);
  r.Gauge("KelvoObject\tAbility\tEndMax", m_End, 0);
  r.Int("KelvoObject\tAbility\tBarrierFactor", m_BarrierFactor, 0);
  r.Float("KelvoObject\tAbility\tSkillActivationTimeMP", m_SkillActivationTimeMP, 1.0f);
  // The defaults here are seconds, while the members hold frames.
  r.Frames("KelvoObject\tAbility\tActivationTime", m_ActivationTime, 1.0f);
  r.Frames("KelvoObject\tAbility\tRechargeTime", m_RechargeTime, 1.0f);
  r.Float("KelvoObject\tAbility\tKnockBackBarrierFactor", m_KnockBackBarrierFactor, 1.0f);
  r.Int("KelvoObject\tHitFactor\tAP", m_AP, 0);
  r.Int("KelvoObject\tHitFactor\tPenetrationFactor", m_PenetrationFactor, 0);
  r.Int("KelvoObject\tHitFactor\tFPCost", m_FPCost, 0);
  r.Float("KelvoObject\tHitFactor\tKnockBackVectorLength", m_KnockBackVectorLength, 0.0f);
  // A record without HPMax is a unit of 1 HP.
  const int32_t hpMax = r.Gauge("KelvoObject\tAbility\tHPMax", m_HP, 1);
  // These checks come after the values are stored and change nothing: an HPMax of -5 is reported
  // and stays -5.
  r.Unusual(hpMax < 1, "KelvoObject\tAbility\tHPMax", std::to_string(hpMax));
  r.Unusual(m_SphereCollisionDiameter < 0.0f, "KelvoObject\tAbility\tSphereCollisionDiameter",
            std::to_string(m_SphereCollisionDiameter));
  r.Unusual(m_MeshType < 0, "KelvoObject\tResource\tMeshType", std::to_string(m_MeshType));
  return true;
}

// Meshes are looked up afresh at each call, since a level mesh can be registered or deleted
// between calls and an old pointer would then be stale.
void CPlayerParameterConst::ResolveResources() {
  if (!m_MeshID.empty()) {
    m_pMesh = FindMesh(m_MeshID);
    // Said once per record: units are made from it again and again.
    if (!m_pMesh && !m_MissingMeshReported && g_pResourceController) {
      // Set only when there was a manager to ask; without one each lookup fails, which says
      // nothing about the name.
      m_MissingMeshReported = true;
      const std::string detail = SourceName() + " MeshID \"" + m_MeshID.substr(0, 64) + "\"";
      GetStdUtils().Report("CPlayerParameterConst::ResolveResources - No Such Mesh", detail.c_str());
    }
  }
  if (!m_LowMeshID.empty()) {
    m_pLowMesh = FindMesh(m_LowMeshID);
    // A unit without this variant uses its normal mesh, so the pointer is null only when that is
    // missing too.
    if (!m_pLowMesh) m_pLowMesh = FindMesh(m_MeshID);
  }
  if (!m_ArmorBrokenMeshID.empty()) {
    m_pArmorBrokenMesh = FindMesh(m_ArmorBrokenMeshID);
    if (!m_pArmorBrokenMesh) m_pArmorBrokenMesh = FindMesh(m_MeshID);
  }
  FillSounds(m_DyingSounds, m_DyingSoundIDs);
  FillSounds(m_VanishSounds, m_VanishSoundIDs);
  FillSounds(m_HitSounds, m_HitSoundIDs);
}

// Copies what a unit takes over from its template; the pilot and category
// names, the captions, the category ID and the mesh type stay as the
// destination had them.
int CPlayerParameterConst::CopyTo(CPlayerParameterConst* source, CPlayerParameterConst* destination) {
  if (!source || !destination) return 0;
  source->ResolveResources();
  CPlayerParameterConst& s = *source;
  CPlayerParameterConst& d = *destination;
  // Copying a record onto itself is allowed: it resolves the references and works out the
  // collision radius, and the texts and lists are skipped as they are already in place.
  const bool other = source != destination;
  if (other) d.m_UnitName = s.m_UnitName;
  d.m_HP = s.m_HP;
  d.m_FP = s.m_FP;
  d.m_End = s.m_End;
  d.m_BarrierFactor = s.m_BarrierFactor;
  d.m_SkillActivationTimeMP = s.m_SkillActivationTimeMP;
  // The running countdown is copied too, so a template at 0 gives a unit whose skill is ready.
  d.m_RechargeCountdown = s.m_RechargeCountdown;
  d.m_RechargeTime = s.m_RechargeTime;
  d.m_ActivationTime = s.m_ActivationTime;
  d.m_FPCost = s.m_FPCost;
  d.m_AP = s.m_AP;
  d.m_DyingBombDiameter = s.m_DyingBombDiameter;
  d.m_SphereCollisionDiameter = s.m_SphereCollisionDiameter;
  // Derived from the diameter instead of copied, because Parse never sets the source's radius: a
  // diameter of 3.0 gives 1.5.
  d.m_CollisionRadius = s.m_SphereCollisionDiameter * 0.5f;
  d.m_KnockBackVectorLength = s.m_KnockBackVectorLength;
  d.m_PenetrationFactor = s.m_PenetrationFactor;
  d.m_KnockBackBarrierFactor = s.m_KnockBackBarrierFactor;
  // Both records now point to the same meshes, which stay with the manager.
  d.m_pMesh = s.m_pMesh;
  d.m_pLowMesh = s.m_pLowMesh;
  d.m_pArmorBrokenMesh = s.m_pArmorBrokenMesh;
  if (other) {
    d.m_MeshID = s.m_MeshID;
    d.m_LowMeshID = s.m_LowMeshID;
    d.m_ArmorBrokenMeshID = s.m_ArmorBrokenMeshID;
    // Lists and names travel together, so a later ResolveResources on the copy finds filled lists
    // and leaves them.
    d.m_DyingSounds = s.m_DyingSounds;
    d.m_HitSounds = s.m_HitSounds;
    d.m_VanishSounds = s.m_VanishSounds;
    d.m_DyingSoundIDs = s.m_DyingSoundIDs;
    d.m_HitSoundIDs = s.m_HitSoundIDs;
    d.m_VanishSoundIDs = s.m_VanishSoundIDs;
  }
  d.m_FireInterval = s.m_FireInterval;
  // The fraction is dropped: 2.75 returns 2, and 0.5 returns 0, the same as a null argument.
  return static_cast<int>(s.m_FireInterval);
}
