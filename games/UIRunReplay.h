#pragma once
#include <cstdint>
#include <string>

#include "games/RunRankingRows.h"
#include "ui/InputRecordFileHeader.h"
#include "ui/UISelector.h"

class CPacketData;
class CRunGameController;

// The replay browser of the run game: the five ranking slots of the game
// server. In load mode the user downloads a slot's replay and watches it;
// in save mode (after a finished run) the current run is uploaded into a
// slot. The rows come from the login and upload replies.
class CUIRunReplay : public CUISelector {
 public:
  enum { kLoad = 0, kSave = 1 };
  static constexpr int32_t kSlotCount = kRunRankingSlots;
  static constexpr int32_t kPanelWidth = 768;
  static constexpr int32_t kPanelHeight = 256;

  // Five items "0".."4" with ids 0..4; every row empty.
  CUIRunReplay();
  ~CUIRunReplay() override = default;

  void Draw2D() override;
  // Closes the browser and opens the run game's main menu.
  void OnCancel() override;
  // Save mode: uploads the current replay into the slot under the cursor.
  // Load mode: downloads the slot's replay unless the slot is empty.
  void OnSelect() override;

  // Five items with empty texts, ids 0..4, carrying the race time and the
  // user number; save mode and the open sound "menu_open".
  void PrepareSave(int32_t raceTime, int32_t userNumber);

  // The rows of a reply's groups from `first` on (ApplyRankingGroups).
  int32_t ApplyGroups(const CPacketData& reply, size_t first);
  // RankingPersonalBest of the rows.
  uint32_t PersonalBest(const std::string& runner) const;
  // A slot without a runner (the server has not filled it).
  bool IsUnused(int32_t slot) const;

  // The row's time in frames is the first integer of the header's table A;
  // the note and the runner are the header's browser texts.
  static int32_t RowTime(const CInputRecordFileHeader& row) { return row.m_TableA[0]; }

  CRunGameController* m_pOwner = nullptr;
  int32_t m_Mode = kLoad;
  CInputRecordFileHeader m_Rows[kSlotCount];
};
