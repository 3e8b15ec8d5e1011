/*
 * Fills one unit record by hand and checks field by field what the reader puts into the view,
 * after checking that a null record is refused and that the replaceable reader starts as this one.
 */
#include <gtest/gtest.h>

#include "resources/PlayerParameterConst.h"
#include "ui/StatusRecordReader.h"

namespace {

TEST(StatusRecordReader, TheWindowsViewOfAUnitRecord) {
  EXPECT_EQ(g_ReadStatusRecord, &ReadStatusRecordFromParameter) << "records are read by default";
  StatusRecord view;
  EXPECT_FALSE(ReadStatusRecordFromParameter(nullptr, view));

  CPlayerParameterConst record;
  record.SetPath("parameter\\kelvo5", "resource\\sample\\");
  record.m_CategoryID = 0;
  record.m_UnitName = {"\x8B\x40", "Frame"};
  record.m_PilotName = {"\x83\x4C", "Pilot"};
  record.m_LongCaption = "long";
  record.m_HP.SetMax(250);
  // SetMax fills the gauge as well, so the view shows what is left and not the maximum: 250 - 50 =
  // 200, and the untouched 40 stays 40.
  record.m_HP.Consume(50);
  record.m_FP.SetMax(40);
  record.m_AP = 20;
  record.m_MeshType = 1;
  ASSERT_TRUE(ReadStatusRecordFromParameter(&record, view));
  EXPECT_EQ(view.categoryId, 0);
  EXPECT_EQ(view.unitName, "\x8B\x40") << "the Japanese name";
  EXPECT_EQ(view.pilotName, "\x83\x4C");
  EXPECT_EQ(view.caption, "long");
  EXPECT_EQ(view.hp, 200.0f);
  EXPECT_EQ(view.fp, 40.0f);
  EXPECT_EQ(view.ap, 20.0f);
  EXPECT_EQ(view.fileName, "kelvo5") << "the script of the unit's menu entry";
  EXPECT_EQ(view.mesh, nullptr);
  EXPECT_EQ(view.meshType, 1);
  EXPECT_EQ(view.meshRadius, 0.0f);
}

}  // namespace
