#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "ui/Selector.h"

class CMesh;
class CPlayerParameterConst;
class CTexture;
class CCommandTable;
struct StatusRecord;

// The status window: pages of game data (categories, the character list,
// one unit's description and abilities, skills, equipment) laid out as text
// in its own 1024 x 1024 texture, with a slowly turning 3D preview of the
// selected unit. A permanent input listener; its Revive opens it (at page
// 0) and its Kill closes it. The pages with selectable rows open its row
// menu, which the arrow keys move while the window is open and which closes
// with the window.
class CStatusWindow : public CObject {
 public:
  static constexpr int32_t kTextureSize = 1024;
  static constexpr int32_t kSkillTables = 16;

  // A selectable row drawn on the page, in texture pixels.
  struct RowRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;
  };
  struct SkillTable {
    int32_t xOffset = 0, yOffset = 0;
    std::vector<RowRect> rows;
  };
  // Page numbers, also named in the command language's constant table.
  static constexpr int32_t kModeCharacterParameter = 3;
  static constexpr int32_t kModeSkill = 8;

  CStatusWindow();
  ~CStatusWindow() override;

  // Age + 1; unless dead the object's update; the preview turns.
  int32_t Update() override;
  void Revive() override { Open(); }
  void Kill() override { Close(); }
  virtual void Open();
  // Dead, the row menu closed, the texture unloaded.
  virtual void Close();
  void Draw() override;
  void Draw2D() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawGlare() override;
  // The row menu follows the arrow keys and button 0 while the window is
  // open.
  void OnInput(CInputController* input) override;

  // Stores the page and, when a name is given, the record of that name
  // (null when absent); pages 0, 1 and 5 open the row menu at its first row
  // and forget the record, pages 2, 3, 6 and 8 close it; then the page is
  // drawn again.
  void SetPage(int32_t page, const char* recordName);
  // Draws the page into the texture, its rows and menu entries anew.
  void UpdateTexture();

  bool IsOpen() const { return m_State == OBJECT_ALIVE; }
  CTexture* Texture() const { return m_pTexture.get(); }

  CSelector m_RowMenu;
  int32_t m_Page = -1;
  std::vector<RowRect> m_Rows;
  SkillTable m_SkillTables[kSkillTables];
  CMesh* m_pSphere = nullptr;
  CMesh* m_pScale = nullptr;
  CPlayerParameterConst* m_pRecord = nullptr;
  float m_FallingAngle = 0.0f;
  float m_RisingAngle = 0.0f;

 private:
  // A label in white at size `size`; `right` aligns its right end at x. A
  // selectable label adds a row. Returns the label's width.
  int32_t Label(int32_t x, int32_t y, int32_t size, const std::string& text, bool right, bool selectable);
  // The caption wrapped at the page width from y on, in lines of 32.
  void WrappedCaption(int32_t y, const std::string& text);
  void DrawPage();
  void DrawUnitHeader(const StatusRecord& record, bool withPilot);
  // The start-up records of one category, as menu rows from y 48 on.
  void DrawRecordList(int32_t category, bool withValues);
  void DrawPreview(int32_t pass);

  std::unique_ptr<CTexture> m_pTexture;
};

// The one instance, created and deleted by the engine object.
extern CStatusWindow* g_pStatusWindow;
