/*
 * Writes small XML records into a temporary game folder, loads them into CPlayerParameterConst
 * objects and checks the fields, the defaults and the log reports that result. Loading only fills
 * texts, numbers and resource names; ResolveResources later turns the names into pointers with the
 * help of the fixture's resource controller, so sounds and meshes have to be registered before
 * that step. CopyTo is checked with a loaded source and a destination filled with marker values.
 * The CGauge test at the end needs neither folder nor controller and checks plain arithmetic.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "sound/Sound.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;
using kelvo_test::Sjis;

// The KelvoObject root is required: a text with another root is reported as not being a unit
// record and leaves the fields alone.
std::string Record(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KelvoObject>" + body + "</KelvoObject>\n";
}

// The folder gets its file before the controller is built, because the controller registers
// resources in its constructor. Tests then add their own meshes, sounds and records at level
// lifetime.
class PlayerParameter : public ::testing::Test {
 protected:
  PlayerParameter() {
    folder_.Write("resource/kelvo/readme.txt", "no kind folder above this file\n");
    controller_ = std::make_unique<CResourceController>();
  }
  ~PlayerParameter() override {
    // Level resources go while the controller still exists. The tests pass in objects made with
    // new and do not delete them themselves.
    controller_->UnloadLevelResources();
    controller_.reset();
  }
  // Writes a record file and reads it as the scanner's record would be.
  void Load(CPlayerParameterConst& record, const std::string& text) {
    // The file name is fixed, so a second Load in the same test overwrites the first text. SetPath
    // gets the path without ".xml", and a null folder means resource/kelvo.
    folder_.Write("resource/kelvo/parameter/unit.xml", text);
    record.SetPath("parameter\\unit", nullptr);
    // A result of 1 does not prove that the file was read, since a missing file gives 1 as well.
    // Tests that care look at the log or at the fields.
    EXPECT_EQ(record.Load(), 1);
  }
  void AddSound(const char* name) {
    controller_->AddResource(RESOURCE_SOUND_EFFECT, RESOURCE_LEVEL, name, new CSound());
  }

  ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> controller_;
};

TEST_F(PlayerParameter, EveryFieldReadWithTextsInCodePage932) {
  CPlayerParameterConst r;
  Load(r, Record("<CategoryID>2</CategoryID>"
                 "<Name><Pilot><Japanese>操縦者</Japanese><English>Pilot</English></Pilot>"
                 "<Unit><Japanese>機体</Japanese><English>Frame</English></Unit>"
                 "<Category><Japanese>装備</Japanese><English>Gear</English></Category></Name>"
                 "<Caption><Japanese><Long>長い説明</Long><Short>短い</Short></Japanese></Caption>"
                 "<Resource><MeshID>arm</MeshID><MeshType>3</MeshType><DyingSoundID>d1,d2</DyingSoundID>"
                 "<VanishSoundID>v</VanishSoundID><HitSoundID>h</HitSoundID></Resource>"
                 "<Ability><FireInterval>2.5</FireInterval><DyingBombDiameter>7.5</DyingBombDiameter>"
                 "<SphereCollisionDiameter>3</SphereCollisionDiameter><HPMax>250.9</HPMax><FPMax>40</FPMax>"
                 "<EndMax>9</EndMax><BarrierFactor>5</BarrierFactor>"
                 "<SkillActivationTimeMP>1.5</SkillActivationTimeMP><ActivationTime>0.5</ActivationTime>"
                 "<RechargeTime>2.01</RechargeTime><KnockBackBarrierFactor>0.25</KnockBackBarrierFactor></Ability>"
                 "<HitFactor><AP>12</AP><PenetrationFactor>4</PenetrationFactor><FPCost>6</FPCost>"
                 "<KnockBackVectorLength>1.75</KnockBackVectorLength></HitFactor>"));
  EXPECT_EQ(r.m_CategoryID, 2);
  // The record file is UTF-8 but the fields hold code page 932, so the expected text goes through
  // Sjis before the comparison.
  EXPECT_EQ(r.m_PilotName.first, Sjis("操縦者"));
  EXPECT_EQ(r.m_PilotName.second, "Pilot");
  EXPECT_EQ(r.m_UnitName.first, Sjis("機体"));
  EXPECT_EQ(r.m_UnitName.second, "Frame");
  EXPECT_EQ(r.m_CategoryName.first, Sjis("装備"));
  EXPECT_EQ(r.m_CategoryName.second, "Gear");
  EXPECT_EQ(r.m_LongCaption, Sjis("長い説明"));
  EXPECT_EQ(r.m_ShortCaption, Sjis("短い"));
  EXPECT_EQ(r.m_MeshID, "arm");
  // The record has no element for this name or the next one; both are made by adding a suffix to
  // the mesh ID.
  EXPECT_EQ(r.m_LowMeshID, "arm_low");
  EXPECT_EQ(r.m_ArmorBrokenMeshID, "arm_armorbroken");
  EXPECT_EQ(r.m_MeshType, 3);
  // The list stays one comma-separated string here and is split only when the resources are
  // resolved.
  EXPECT_EQ(r.m_DyingSoundIDs, "d1,d2");
  EXPECT_EQ(r.m_VanishSoundIDs, "v");
  EXPECT_EQ(r.m_HitSoundIDs, "h");
  // This interval is kept as a float as written, unlike the activation and recharge times below,
  // which become frames.
  EXPECT_FLOAT_EQ(r.m_FireInterval, 2.5f);
  EXPECT_FLOAT_EQ(r.m_DyingBombDiameter, 7.5f);
  EXPECT_FLOAT_EQ(r.m_SphereCollisionDiameter, 3.0f);
  // HPMax is read with atoi: 250.9 is 250 of 250.
  EXPECT_EQ(r.m_HP.m_Max, 250.0f);
  // A freshly loaded gauge starts full, its value equal to its maximum.
  EXPECT_EQ(r.m_HP.m_Value, 250.0f);
  EXPECT_EQ(r.m_FP.m_Max, 40.0f);
  EXPECT_EQ(r.m_FP.m_Value, 40.0f);
  EXPECT_EQ(r.m_End.m_Max, 9.0f);
  EXPECT_EQ(r.m_BarrierFactor, 5);
  EXPECT_FLOAT_EQ(r.m_SkillActivationTimeMP, 1.5f);
  // Seconds become whole frames at 60 per second: 0.5 s gives 30.
  EXPECT_EQ(r.m_ActivationTime, 30);
  EXPECT_EQ(r.m_RechargeTime, 120) << "2.01 s is 120.6 frames, truncated";
  EXPECT_FLOAT_EQ(r.m_KnockBackBarrierFactor, 0.25f);
  EXPECT_EQ(r.m_AP, 12);
  EXPECT_EQ(r.m_PenetrationFactor, 4);
  EXPECT_EQ(r.m_FPCost, 6);
  EXPECT_FLOAT_EQ(r.m_KnockBackVectorLength, 1.75f);
  EXPECT_EQ(r.m_CollisionRadius, 0.0f) << "the template keeps radius 0";
  EXPECT_EQ(r.m_RechargeCountdown, 0);
}

TEST_F(PlayerParameter, MissingElementsTakeTheirDefaults) {
  CPlayerParameterConst r;
  // An old text is planted first, to show that a missing element clears the field instead of
  // leaving it.
  r.m_UnitName.first = "old";
  Load(r, Record(""));
  EXPECT_EQ(r.m_UnitName.first, "") << "texts are replaced";
  EXPECT_EQ(r.m_CategoryID, 1);
  EXPECT_FLOAT_EQ(r.m_FireInterval, 4.0f);
  // HP defaults to 1, while FP and End default to 0.
  EXPECT_EQ(r.m_HP.m_Max, 1.0f);
  EXPECT_EQ(r.m_HP.m_Value, 1.0f);
  EXPECT_EQ(r.m_FP.m_Max, 0.0f);
  EXPECT_EQ(r.m_End.m_Max, 0.0f);
  // The default of one second, already turned into 60 frames.
  EXPECT_EQ(r.m_ActivationTime, 60);
  EXPECT_EQ(r.m_RechargeTime, 60);
  EXPECT_FLOAT_EQ(r.m_SkillActivationTimeMP, 1.0f);
  EXPECT_FLOAT_EQ(r.m_KnockBackBarrierFactor, 1.0f);
  EXPECT_EQ(r.m_LowMeshID, "_low") << "made also from an empty mesh ID";
  EXPECT_EQ(r.m_ArmorBrokenMeshID, "_armorbroken");
}

TEST_F(PlayerParameter, UnopenableOrForeignFileIsReportedAndLeavesTheRecord) {
  LogCapture log;
  CPlayerParameterConst r;
  r.SetPath("parameter\\absent", nullptr);
  EXPECT_EQ(r.Load(), 1);
  EXPECT_TRUE(log.HasReportStartingWith("CPlayerParameterConst::Load - Cannot Open"));
  // These are the constructor's zeros and not the load defaults of 1 and 60, so defaults are
  // applied only once a valid root has been found.
  EXPECT_EQ(r.m_HP.m_Max, 0.0f) << "as constructed";
  EXPECT_EQ(r.m_ActivationTime, 0);

  Load(r, "<Other><Ability><HPMax>5</HPMax></Ability></Other>");
  EXPECT_TRUE(log.HasReportStartingWith("CPlayerParameterConst::Load - Not a Unit Record"));
  EXPECT_EQ(r.m_HP.m_Max, 0.0f);
  // The length is passed because the text holds a zero byte; without it the string would end after
  // the first byte.
  Load(r, std::string("\xFF\x00\x01<<", 5));
  EXPECT_EQ(r.m_HP.m_Max, 0.0f);
}

TEST_F(PlayerParameter, HostileValuesAreDefaultedWithAReport) {
  struct Case {
    const char* body;
    int32_t hpMax;
    int32_t activation;
    float fireInterval;
    bool reported;
  };
  // Text that is no number, or a number that does not fit, takes the default and is reported. 1e30
  // is a valid float, but 60 times as many frames overflow the integer; 1e39 is beyond the float
  // range. -7 fits and is kept. In the last two rows there is no value to read, so the default
  // comes without a report.
  const Case cases[] = {
      {"<Ability><HPMax>abc</HPMax></Ability>", 1, 60, 4.0f, true},
      {"<Ability><HPMax>99999999999999999999</HPMax></Ability>", 1, 60, 4.0f, true},
      {"<Ability><HPMax>-7</HPMax></Ability>", -7, 60, 4.0f, false},
      {"<Ability><ActivationTime>1e30</ActivationTime></Ability>", 1, 60, 4.0f, true},
      {"<Ability><ActivationTime>nan</ActivationTime></Ability>", 1, 60, 4.0f, true},
      {"<Ability><FireInterval>inf</FireInterval></Ability>", 1, 60, 4.0f, true},
      {"<Ability><FireInterval>1e39</FireInterval></Ability>", 1, 60, 4.0f, true},
      {"<Ability><HPMax><b>3</b></HPMax></Ability>", 1, 60, 4.0f, false},  // an element, no text
      {"<Ability>12</Ability>", 1, 60, 4.0f, false},                       // a section without elements
  };
  for (const Case& c : cases) {
    // A new capture for each case, so that a report from one case cannot satisfy the next.
    LogCapture log;
    CPlayerParameterConst r;
    Load(r, Record(c.body));
    EXPECT_EQ(r.m_HP.m_Max, static_cast<float>(c.hpMax)) << c.body;
    EXPECT_EQ(r.m_ActivationTime, c.activation) << c.body;
    EXPECT_EQ(r.m_FireInterval, c.fireInterval) << c.body;
    EXPECT_EQ(log.HasReportStartingWith("CPlayerParameterConst::Load - Invalid Value, Default Used"), c.reported)
        << c.body;
  }
  // Text that is not UTF-8 still reads, its bad bytes replaced.
  CPlayerParameterConst r;
  // The literal is split before the A because A is a hex digit and would otherwise be read as part
  // of the \xFE escape.
  Load(r, Record("<Name><Unit><Japanese>\xFF\xFE" "A</Japanese></Unit></Name>"));
  EXPECT_NE(r.m_UnitName.first.find('A'), std::string::npos);
}

TEST_F(PlayerParameter, SoundListsKeepNamesWithAResourceAndMeshesFallBack) {
  AddSound("b");
  AddSound("d");
  auto* mesh = new CMesh();
  controller_->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, "arm", mesh);
  auto* low = new CMesh();
  controller_->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, "arm_low", low);
  CPlayerParameterConst r;
  // Of "a,,b" only b has a sound at this point: a is not registered yet and the middle name is
  // empty. In "d,x,d" the unknown x is dropped and the repeated d stays twice, which gives two
  // entries.
  Load(r, Record("<Resource><MeshID>arm</MeshID><HitSoundID>a,,b</HitSoundID><DyingSoundID>d,x,d</DyingSoundID>"
                 "</Resource>"));
  r.ResolveResources();
  ASSERT_EQ(r.m_HitSounds.size(), 1u);
  EXPECT_EQ(r.m_HitSounds[0], controller_->FindResource(RESOURCE_SOUND_EFFECT, RESOURCE_LEVEL, "b"));
  EXPECT_EQ(r.m_DyingSounds.size(), 2u);
  EXPECT_TRUE(r.m_VanishSounds.empty());
  EXPECT_EQ(r.m_pMesh, mesh);
  EXPECT_EQ(r.m_pLowMesh, low);
  EXPECT_EQ(r.m_pArmorBrokenMesh, mesh) << "no armour-broken mesh: the plain one";

  // Sound lists are built once; a lookup through the manager resolves again.
  AddSound("a");
  auto* record = new CPlayerParameterConst();
  record->m_HitSoundIDs = "a";
  controller_->AddResource(RESOURCE_PARAMETER, RESOURCE_LEVEL, "u", record);
  // GetResource resolves the record as part of the lookup; the test never calls ResolveResources
  // on it.
  ASSERT_EQ(controller_->GetResource(RESOURCE_PARAMETER, "u"), record);
  EXPECT_EQ(record->m_HitSounds.size(), 1u);
  r.ResolveResources();
  // Sound "a" exists by now and is in this record's list, yet the size stays 1 because the list
  // built earlier is not rebuilt.
  EXPECT_EQ(r.m_HitSounds.size(), 1u);
}

TEST_F(PlayerParameter, CopyToCopiesTheUnitsShareAndKeepsTheRest) {
  CPlayerParameterConst source;
  Load(source, Record("<CategoryID>0</CategoryID><Name><Pilot><Japanese>P</Japanese></Pilot>"
                      "<Unit><Japanese>U</Japanese><English>E</English></Unit></Name>"
                      "<Caption><Japanese><Long>L</Long></Japanese></Caption>"
                      "<Resource><MeshID>m</MeshID><MeshType>2</MeshType><HitSoundID>h</HitSoundID></Resource>"
                      "<Ability><HPMax>80</HPMax><SphereCollisionDiameter>6</SphereCollisionDiameter>"
                      "<FireInterval>3.9</FireInterval><RechargeTime>2</RechargeTime></Ability>"
                      "<HitFactor><AP>9</AP></HitFactor>"));
  // Added after the load and before the copy, so CopyTo can find the sound although the source was
  // never resolved.
  AddSound("h");
  source.m_RechargeCountdown = 17;
  // Set below the maximum of 80, to tell a copied current value from a refilled gauge.
  source.m_HP.m_Value = 33.0f;

  // A null destination gives 0; a completed copy gives 3.
  EXPECT_EQ(CPlayerParameterConst::CopyTo(&source, nullptr), 0);
  CPlayerParameterConst unit;
  unit.m_PilotName.first = "keep";
  unit.m_CategoryID = 7;
  unit.m_MeshType = 5;
  // The null entry is a marker: if the list were not emptied first, it would still be in front
  // after the copy.
  unit.m_HitSounds.push_back(nullptr);
  EXPECT_EQ(CPlayerParameterConst::CopyTo(&source, &unit), 3);
  EXPECT_EQ(unit.m_UnitName.first, "U");
  EXPECT_EQ(unit.m_UnitName.second, "E");
  EXPECT_EQ(unit.m_HP.m_Value, 33.0f);
  EXPECT_EQ(unit.m_HP.m_Max, 80.0f);
  EXPECT_EQ(unit.m_RechargeCountdown, 17);
  EXPECT_EQ(unit.m_RechargeTime, 120);
  EXPECT_EQ(unit.m_AP, 9);
  EXPECT_FLOAT_EQ(unit.m_FireInterval, 3.9f);
  // The radius is half the collision diameter, 6 / 2 = 3, and is set in the copy only.
  EXPECT_FLOAT_EQ(unit.m_CollisionRadius, 3.0f);
  EXPECT_EQ(source.m_CollisionRadius, 0.0f);
  EXPECT_EQ(unit.m_MeshID, "m");
  EXPECT_EQ(unit.m_LowMeshID, "m_low");
  ASSERT_EQ(unit.m_HitSounds.size(), 1u) << "emptied and refilled from the source";
  EXPECT_NE(unit.m_HitSounds[0], nullptr);
  EXPECT_EQ(unit.m_HitSoundIDs, "h");
  // Not copied.
  EXPECT_EQ(unit.m_PilotName.first, "keep");
  EXPECT_EQ(unit.m_LongCaption, "");
  EXPECT_EQ(unit.m_CategoryID, 7);
  EXPECT_EQ(unit.m_MeshType, 5);
  // Onto itself nothing is lost.
  EXPECT_EQ(CPlayerParameterConst::CopyTo(&unit, &unit), 3);
  // Emptying the destination list before reading the source would lose the sound here, as both are
  // the same object.
  EXPECT_EQ(unit.m_HitSounds.size(), 1u);
  EXPECT_EQ(unit.m_MeshID, "m");
}

TEST(Gauge, ConsumeAndWouldRunOutEdges) {
  CGauge g;
  EXPECT_EQ(g.m_Value, 0.0f);
  EXPECT_EQ(g.m_Max, 0.0f);
  EXPECT_TRUE(g.IsEmpty());
  g.m_Max = 100.0f;
  g.m_Value = 98.0f;
  // A negative amount heals: 98 + 5 would be 103 and is held at 100.
  g.Consume(-5);
  EXPECT_EQ(g.m_Value, 100.0f) << "healing stops at the maximum";
  g.Consume(30);
  EXPECT_EQ(g.m_Value, 70.0f);
  g.m_Value = 0.9f;
  EXPECT_TRUE(g.IsEmpty()) << "0.9 truncates to 0";

  struct Case {
    float value;
    int amount;
    int count;
    bool runsOut;
  };
  // What is left is the value minus amount times count, and the gauge runs out when that truncates
  // to 0: 81 - 80 leaves 1, 80 - 80 leaves 0, and 1.5 - 1 leaves 0.5, which counts as empty. A
  // count of -1 is taken as no use at all; multiplied out it would add 40 to 0.5 and the answer
  // would be false.
  const Case cases[] = {
      {81.0f, 40, 2, false}, {80.0f, 40, 2, true}, {81.0f, 40, 0, false}, {0.5f, 40, -1, true},
      {10.0f, -50, 3, false}, {1.5f, 1, 1, true},
  };
  for (const Case& c : cases) {
    g.m_Value = c.value;
    EXPECT_EQ(g.WouldRunOut(c.amount, c.count), c.runsOut) << c.value << " " << c.amount << " x" << c.count;
    EXPECT_EQ(g.m_Value, c.value) << "the gauge itself is not changed";
  }
  g.m_Max = 7.8f;
  g.Refill();
  // Refill drops the fraction of the maximum, so 7.8 fills to 7.
  EXPECT_EQ(g.m_Value, 7.0f);
  g.SetMax(12);
  EXPECT_EQ(g.m_Max, 12.0f);
  // SetMax fills the gauge as well as changing its maximum.
  EXPECT_EQ(g.m_Value, 12.0f);
}

}  // namespace

namespace {

TEST_F(PlayerParameter, UnusualValuesAndAMissingMeshAreSaidOnceAndKept) {
  LogCapture log;
  CPlayerParameterConst r;
  folder_.Write("resource/sample/parameter/guard.xml",
                Record("<Resource><MeshID>nosuchmesh</MeshID><MeshType>-1</MeshType></Resource>"
                       "<Ability><HPMax>0</HPMax><SphereCollisionDiameter>-2</SphereCollisionDiameter></Ability>"));
  // The second argument replaces the default base folder, so the record is read from
  // resource/sample instead of resource/kelvo.
  r.SetPath("parameter\\guard", (folder_.Path() + "resource\\sample").c_str());
  EXPECT_EQ(r.Load(), 1);
  EXPECT_EQ(r.m_HP.m_Max, 0.0f) << "kept as written";
  EXPECT_EQ(r.m_MeshType, -1);
  EXPECT_FLOAT_EQ(r.m_SphereCollisionDiameter, -2.0f);
  const std::string text = log.Text();
  // The last pattern has no closing quote after -2, so it matches whether or not decimals follow
  // in the report.
  for (const char* path : {"KelvoObject/Ability/HPMax \"0\"", "KelvoObject/Resource/MeshType \"-1\"",
                           "KelvoObject/Ability/SphereCollisionDiameter \"-2"}) {
    EXPECT_NE(text.find(std::string("CPlayerParameterConst::Load - Unusual Value, Kept\t") + folder_.Path() +
                        "resource\\sample\\parameter\\guard " + path),
              std::string::npos)
        << path << "\n" << text;
  }
  r.ResolveResources();
  // The second call checks that the missing mesh is not reported again.
  r.ResolveResources();
  const std::string missing = "CPlayerParameterConst::ResolveResources - No Such Mesh";
  const size_t first = log.Text().find(missing);
  ASSERT_NE(first, std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find(missing, first + 1), std::string::npos) << "said once per record";

  // Values in their range say nothing.
  LogCapture quiet;
  CPlayerParameterConst fine;
  // The diameter is absent here, so this also shows that a default is not reported as unusual.
  Load(fine, Record("<Resource><MeshType>0</MeshType></Resource><Ability><HPMax>3</HPMax></Ability>"));
  EXPECT_FALSE(quiet.HasReportStartingWith("CPlayerParameterConst::Load - Unusual Value, Kept"));
}

}  // namespace
