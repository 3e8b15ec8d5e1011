#include "games/UIRunReplay.h"

#include <cstdio>

#include "core/ScreenMetrics.h"
#include "games/RunGameController.h"
#include "games/RunRankingRows.h"
#include "online/PacketData.h"
#include "online/PacketThreadParameters.h"
#include "online/UILogin.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"
#include "resources/TextPair.h"
#include "ui/PanelDrawing.h"

namespace {

// The browser's texts: Japanese (code page 932) first, English second.
struct Texts {
  TextPair loadTitle{platform::os::Utf8ToCp932("リプレイデータの読み込み"), "Loading Replay"};
  TextPair saveTitle{platform::os::Utf8ToCp932("リプレイデータの保存"), "Saving Replay"};
  TextPair unused{platform::os::Utf8ToCp932("未使用"), "Unused"};
  TextPair load{platform::os::Utf8ToCp932("ボタン0 - 読み込み"), "Button0 - Load"};
  TextPair save{platform::os::Utf8ToCp932("ボタン0 - 保存"), "Button0 - Save"};
  TextPair cancel{platform::os::Utf8ToCp932("ボタン1 - キャンセル"), "Button1 - Cancel"};
};

const Texts& BrowserTexts() {
  static const Texts texts;
  return texts;
}

// The failure callback of the browser's requests: the login panel shows the
// failure itself.
void IgnoreFailure(void*) {}

}  // namespace

CUIRunReplay::CUIRunReplay() {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const std::string text = std::to_string(i);
    AddItem(text.c_str(), text.c_str(), i, 0, 0);
  }
}

void CUIRunReplay::PrepareSave(int32_t raceTime, int32_t userNumber) {
  m_OpenSound = "menu_open";
  m_Mode = kSave;
  ClearItems();
  for (int32_t i = 0; i < kSlotCount; ++i) AddItem("", "", i, raceTime, userNumber);
}

int32_t CUIRunReplay::ApplyGroups(const CPacketData& reply, size_t first) {
  return ApplyRankingGroups(reply, first, m_Rows);
}

uint32_t CUIRunReplay::PersonalBest(const std::string& runner) const { return RankingPersonalBest(m_Rows, runner); }

bool CUIRunReplay::IsUnused(int32_t slot) const {
  // Nothing fills a row's local time, so it cannot tell a used row from an
  // empty one; the runner can, as it does for loading.
  return slot < 0 || slot >= kSlotCount || m_Rows[slot].m_Runner.empty();
}

void CUIRunReplay::OnCancel() {
  Close();
  if (m_pOwner) m_pOwner->m_MainMenu.Open();
}

void CUIRunReplay::OnSelect() {
  const CUISelectorItem* item = CurrentItem();
  if (!item || !g_pUILogin) return;
  // Without a server there is nothing to send to: back to the menu, with
  // the dialog over it saying so (shown last, so that it is on top and
  // takes the input first).
  auto noServer = [this] {
    if (CUILogin::HasServer()) return false;
    OnCancel();
    g_pUILogin->ShowServerUnavailable();
    return true;
  };
  CPacketThreadParameters request;
  request.m_pFailureCallback = IgnoreFailure;
  request.m_pFailureContext = m_pOwner;
  if (m_Mode == kSave) {
    request.m_Kind = CPacketThreadParameters::kUpload;
    request.m_File = CRunGameController::CurrentReplayPath();
    request.m_Arg1 = 0;
    request.m_Arg2 = item->id;
    request.m_Arg3 = item->value1;
    request.m_Arg4 = item->value2;
    if (noServer()) return;
    g_pUILogin->StartRequest(request);
    return;
  }
  if (item->id < 0 || item->id >= kSlotCount) return;
  const std::string& runner = m_Rows[item->id].m_Runner;
  if (runner.empty()) return;
  if (noServer()) return;
  request.m_Kind = CPacketThreadParameters::kDownload;
  request.m_Arg1 = 0;
  request.m_Arg2 = item->id;
  g_pUILogin->StartRequest(request);
  Close();
  if (m_pOwner) m_pOwner->m_ReplayRunner = runner;
}

void CUIRunReplay::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  // Not while it waits to open (after a run, over the runner's slide).
  if (!renderer || GetState() != OBJECT_ALIVE) return;
  const int32_t screenW = g_ScreenMetrics.virtualWidth, screenH = g_ScreenMetrics.virtualHeight;
  RotateTo(static_cast<float>(kPanelWidth), static_cast<float>(kPanelHeight), 0.0f, 0);
  MoveTo(static_cast<float>((screenW - kPanelWidth) / 2), static_cast<float>((screenH - kPanelHeight) / 2), 0.0f, 0);
  const int32_t x = static_cast<int32_t>(m_Position.x), y = static_cast<int32_t>(m_Position.y);
  const int32_t w = kPanelWidth, h = kPanelHeight;

  // Everything behind the panel keeps a quarter of its brightness.
  RenderStateBlock dark;
  dark.blend = 3;
  renderer->ApplyRenderState(dark);
  renderer->SetTexture(nullptr, -1, -1);
  renderer->FillRect(0, 0, screenW, screenH, 0.0f, 0.25f, 0.25f, 0.25f);

  const Texts& texts = BrowserTexts();
  WindowFrameRequest frame;
  frame.x = x, frame.y = y, frame.width = w, frame.height = h;
  frame.alpha = 0.9f;
  frame.title = m_Mode == kSave ? &texts.saveTitle : &texts.loadTitle;
  renderer->DrawWindowFrame(&frame);

  // The rows are 24 units apart: the bitmap texts take the ASCII font,
  // whose cells fit that pitch at every render width (the large font's 27
  // pixels would cover the next row). Texts of the texture font are
  // outlined as the bitmap ones are, to stand out on the light panel.
  constexpr int32_t kRowFont = 0;
  const int32_t fps = CRunGameController::Fps();
  for (int32_t i = 0; i < kSlotCount; ++i) {
    const int32_t rowY = y + 27 + 24 * i + 12;
    const CInputRecordFileHeader& row = m_Rows[i];
    if (IsUnused(i)) {
      TextRequest text;
      text.x = x + 16, text.y = rowY, text.font = kRowFont;
      text.pair = &texts.unused;
      renderer->DrawAsciiText(&text);
    } else {
      // The runner and the note come from the server: drawn as text only.
      char line[512];
      std::snprintf(line, sizeof line, "%.4f (sec) by %s",
                    static_cast<double>(static_cast<float>(RowTime(row)) / static_cast<float>(fps)),
                    row.m_Runner.c_str());
      TextRequest time;
      time.x = x + 16, time.y = rowY;
      time.flags = kSpriteOutline;
      time.text = line;
      renderer->DrawText(&time);
      std::string right = row.m_Note;
      if (right.empty()) {
        char date[96];
        const CRecordTime& t = row.m_Time;
        std::snprintf(date, sizeof date, "%d/%d/%d %d-%d-%d", t.m_Year, t.m_Month, t.m_Day, t.m_Hour, t.m_Minute,
                      t.m_Second);
        right = date;
      }
      TextRequest note;
      note.x = x + w - 16, note.y = rowY, note.font = kRowFont, note.alignment = 1;
      note.text = right.c_str();
      renderer->DrawAsciiText(&note);
    }
    if (i == m_Cursor) {
      SetPanelRenderState(3);
      renderer->FillRect(x + 16, rowY, w - 32, 18, 0.5f, 0.75f, 0.75f, 1.0f);
    }
  }
  TextRequest footer;
  footer.x = x + w - 16, footer.y = y + 192, footer.alignment = 1;
  footer.flags = kSpriteOutline;
  footer.pair = m_Mode == kSave ? &texts.save : &texts.load;
  renderer->DrawText(&footer);
  footer.y = y + 216;
  footer.pair = &texts.cancel;
  renderer->DrawText(&footer);
}
