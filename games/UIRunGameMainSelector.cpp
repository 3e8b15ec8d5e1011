/*
 * Maps the cursor row to a call on the owner or a script statement; without an owner no row acts,
 * not even quitting.
 */
#include "games/UIRunGameMainSelector.h"

#include "core/SceneAssembleror.h"
#include "games/RunGameController.h"

void CUIRunGameMainSelector::OnCancel() { Close(); }

void CUIRunGameMainSelector::OnSelect() {
  CRunGameController* owner = m_pOwner;
  if (!owner) return;
  switch (m_Cursor) {
    case 0:
      owner->StartRun(0, nullptr);
      Close();
      break;
    case 1:
      owner->OpenReplayBrowser();
      Close();
      break;
    case 2:
      // The menu stays open, unlike after the first two rows.
      owner->OpenManual();
      break;
    case 3:
      if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement("System.Exit", nullptr, nullptr);
      break;
    default:
      break;
  }
}
