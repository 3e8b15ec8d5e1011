/*
 * Lays out pages of text in one texture and keeps the row rectangles and the row menu's entries in
 * step with it, all rebuilt together by UpdateTexture. SetPage chooses the page and the record and
 * then rebuilds; Open loads the texture and goes to page 0. Draw2D puts the row bands, the texture
 * and the cursor line on the screen, while the four 3D draw methods go through DrawPreview with
 * their own pass number. The script commands at the end act on the global instance.
 */
#include "ui/StatusWindow.h"

#include <cstdio>

#include "core/CommandConstants.h"
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "render/Vertexes.h"
#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "ui/PanelDrawing.h"
#include "ui/StatusPreview.h"
#include "ui/StatusRecord.h"
#include "ui/StatusRecordReader.h"

CStatusWindow* g_pStatusWindow = nullptr;
bool (*g_ReadStatusRecord)(CPlayerParameterConst* record, StatusRecord& out) = ReadStatusRecordFromParameter;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int32_t kHeaderSize = 16;
constexpr int32_t kRowSize = 32;
constexpr int32_t kCaptionWidth = 944;

// Code page 932 texts of the pages: "character", "equipment", "next page".
const char* const kCharacter = "\x83L\x83\x83\x83\x89\x83N\x83^";
const char* const kEquipment = "\x95\x90\x91\x95";
const char* const kNextPage = "\x81\xA8\x8E\x9F\x83y\x81[\x83W";

// With a null record or no reader installed the view keeps its defaults, so its texts stay empty
// and its category stays -1.
bool ReadRecord(CPlayerParameterConst* record, StatusRecord& out) {
  return record && g_ReadStatusRecord && g_ReadStatusRecord(record, out);
}

// The fraction is cut off, not rounded: 99.9 is shown as 99.
std::string Number(float value) { return std::to_string(static_cast<int32_t>(value)); }

CMesh* FindMesh(const char* name) {
  if (!g_pResourceController) return nullptr;
  return dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, name));
}

void Vertex(CTLVertexes& v, uint32_t i, int32_t x, int32_t y, uint32_t color) {
  *v.Get(i) = TLVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, color, 0, 0, 0, 0, 0, 0, 0, 0};
}

}  // namespace

CStatusWindow::CStatusWindow() : m_pTexture(std::make_unique<CTexture>()) {
  m_RowMenu.m_DeferRender = 1;
  m_RowMenu.Close();
  m_pTexture->SetSource("procedure\\text", nullptr, 0);
  m_pTexture->SetSize(kTextureSize, kTextureSize);
  // The resource list gets a raw pointer while m_pTexture stays the owner, so the texture has to
  // live as long as it is listed.
  if (g_pResourceController) g_pResourceController->AddRuntimeResource(1, m_pTexture.get());
  // Page -1 matches no case in SetPage or DrawPage, so the menu is neither opened nor closed by it
  // and no text is laid out.
  SetPage(-1, "");
  // These names let a script's Setup command give a page by name instead of by number.
  DefineConstant("StatusWindow::MODE_CHARACTERPARAMETER", kModeCharacterParameter);
  DefineConstant("StatusWindow::MODE_SKILL", kModeSkill);
  m_State = OBJECT_DEAD;
  m_pTexture->Unload();
}

// The texture leaves the manager's run-time list as it is deleted.
CStatusWindow::~CStatusWindow() { m_RowMenu.Close(); }

// The menu update and the angles run even while the window is dead, so the preview does not start
// from a fixed pose when it opens. With angles in units of pi, a step of 0.001 makes a full turn
// in 2000 updates.
int32_t CStatusWindow::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  m_RowMenu.Update();
  m_FallingAngle -= 0.001f;
  m_RisingAngle += 0.001f;
  return m_State;
}

void CStatusWindow::Open() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  // The state has to be alive before SetPage runs below, because SetPage opens the row menu only
  // for an open window.
  m_State = OBJECT_ALIVE;
  m_pTexture->Load();
  UpdateTexture();
  m_pSphere = FindMesh("sphere");
  m_pScale = FindMesh("scale");
  SetPage(0, nullptr);
}

void CStatusWindow::Close() {
  m_State = OBJECT_DEAD;
  // The row menu holds a share of the normal-axis count while open; a
  // hidden window must not keep the arrow keys forced.
  m_RowMenu.Close();
  m_pTexture->Unload();
}

void CStatusWindow::OnInput(CInputController* input) {
  if (IsOpen()) m_RowMenu.OnInput(input);
}

void CStatusWindow::SetPage(int32_t page, const char* recordName) {
  m_Page = page;
  // Without a name the current record is kept, so a script can go from page 2 to page 3 for the
  // same unit. Pages 0, 1 and 5 drop the record afterwards even when a name was given.
  if (recordName && *recordName) {
    CResource* found = g_pResourceController ? g_pResourceController->GetResource(RESOURCE_PARAMETER, recordName)
                                             : nullptr;
    m_pRecord = dynamic_cast<CPlayerParameterConst*>(found);
  }
  char line[64];
  std::snprintf(line, sizeof line, "CStatusWindow Page Changed %d", page);
  GetStdUtils().Report(line);
  switch (page) {
    case 0:
    case 1:
    case 5:
      // Only an open window holds the menu open: a page set while hidden
      // waits for the window.
      if (IsOpen()) m_RowMenu.Open();
      m_RowMenu.m_Cursor = 0;
      m_pRecord = nullptr;
      break;
    case 2:
    case 3:
    case 6:
    case 8:
      m_RowMenu.Close();
      break;
    default:
      break;
  }
  if (m_pRecord) m_pRecord->ResolveResources();
  // An open window builds its rows and menu entries even when its texture
  // could not be made.
  if (m_pTexture->GetTexture() || IsOpen()) UpdateTexture();
}

// The width comes back from DrawString and is needed to find the left end of a right-aligned row:
// at x 992 with a width of 100 the row starts at 892. The row covers just the lower half of a
// label of size 32, so y 48 gives a band from 64 to 80.
int32_t CStatusWindow::Label(int32_t x, int32_t y, int32_t size, const std::string& text, bool right,
                             bool selectable) {
  int32_t width = 0;
  m_pTexture->DrawString(x, y, size, kWhite, text.c_str(), 0, 0, nullptr, &width, right ? 1 : 0);
  if (selectable) m_Rows.push_back(RowRect{right ? x - width : x, y + 16, width, 16, 0});
  return width;
}

void CStatusWindow::WrappedCaption(int32_t y, const std::string& text) {
  std::string rest = text;
  while (!rest.empty()) {
    std::string next;
    // DrawString hands back in next the text that did not fit into the width, and that becomes the
    // following line until nothing is left.
    m_pTexture->DrawString(32, y, kRowSize, kWhite, rest.c_str(), 0, kCaptionWidth, &next, nullptr, 0);
    if (next.size() >= rest.size()) break;  // nothing drawn: no progress
    rest.swap(next);
    y += 32;
  }
}

// The pilot part takes 48 pixels more, which is why the pages put their next heading at 144 with
// it and at 96 without it.
void CStatusWindow::DrawUnitHeader(const StatusRecord& record, bool withPilot) {
  Label(32, 32, kHeaderSize, "UNIT", false, false);
  Label(32, 48, kRowSize, record.unitName, false, true);
  if (!withPilot) return;
  Label(32, 80, kHeaderSize, "USER", false, false);
  Label(32, 96, kRowSize, record.pilotName, false, false);
}

// A matching record adds its row and its menu entry in the same pass, so menu entry n belongs to
// the nth name drawn: entries 0, 1 and 2 stand at y 48, 80 and 112. The default reader resolves
// the resources of each record it is given, so building a list touches records of other categories
// too.
void CStatusWindow::DrawRecordList(int32_t category, bool withValues) {
  if (!g_pResourceController) return;
  const int32_t count = g_pResourceController->GetCount(RESOURCE_PARAMETER, RESOURCE_PRIMARY);
  int32_t y = 48;
  for (int32_t i = 0; i < count; ++i) {
    auto* record = dynamic_cast<CPlayerParameterConst*>(
        g_pResourceController->GetResourceAt(RESOURCE_PARAMETER, RESOURCE_PRIMARY, i));
    StatusRecord view;
    // A resource that is not a unit parameter record becomes null in the cast and is dropped here
    // by ReadRecord.
    if (!ReadRecord(record, view) || view.categoryId != category) continue;
    Label(32, y, kRowSize, view.unitName, false, true);
    if (withValues) {
      Label(892, y, kRowSize, Number(view.hp), true, false);
      Label(992, y, kRowSize, Number(view.ap), true, false);
    }
    m_RowMenu.AddScriptItem(view.unitName.c_str(), view.fileName.c_str());
    y += 32;
  }
}

// Adds menu entries only on pages 0, 1 and 5, the same pages for which SetPage opens the row menu;
// the two switches have to agree. Without a readable record, pages 2, 3 and 6 still show their
// headings, but no caption or values.
void CStatusWindow::DrawPage() {
  StatusRecord record;
  const bool hasRecord = ReadRecord(m_pRecord, record);
  switch (m_Page) {
    case 0:
      Label(32, 32, kHeaderSize, "CATEGORY", false, false);
      Label(32, 48, kRowSize, kCharacter, false, true);
      Label(32, 80, kRowSize, kEquipment, false, true);
      m_RowMenu.AddScriptItem(kCharacter, "character");
      m_RowMenu.AddScriptItem(kEquipment, "equipment");
      break;
    case 1:
      Label(32, 32, kHeaderSize, "CHARACTERS", false, false);
      Label(892, 32, kHeaderSize, "HP", true, false);
      Label(992, 32, kHeaderSize, "MaxAP", true, false);
      DrawRecordList(0, true);
      break;
    case 2:
      DrawUnitHeader(record, true);
      Label(32, 144, kHeaderSize, "CAPTION", false, false);
      if (hasRecord) WrappedCaption(160, record.caption);
      Label(992, 704, kRowSize, kNextPage, true, true);
      break;
    case 3:
      DrawUnitHeader(record, true);
      Label(32, 144, kHeaderSize, "ABILITIES", false, false);
      Label(32, 160, kRowSize, "HP", false, true);
      Label(32, 192, kRowSize, "FP", false, true);
      Label(32, 224, kRowSize, "End", false, true);
      if (hasRecord) {
        Label(256, 160, kRowSize, Number(record.hp), true, false);
        Label(256, 192, kRowSize, Number(record.fp), true, false);
        Label(256, 224, kRowSize, Number(record.end), true, false);
      }
      Label(992, 704, kRowSize, kNextPage, true, true);
      break;
    case 4: {
      Label(32, 32, kHeaderSize, "SKILLS", false, false);
      const char* const titles[] = {"AP", "AoE.R", "RANGE", "ACC", "CRI"};
      const int32_t rights[] = {692, 792, 872, 932, 992};
      for (int i = 0; i < 5; ++i) Label(rights[i], 32, kHeaderSize, titles[i], true, false);
      GetStdUtils().Report("CStatusWindow::UpdateTexture::UpdateSkillTitles");
      break;
    }
    case 5:
      Label(32, 32, kHeaderSize, "EQUIPMENTS", false, false);
      DrawRecordList(2, false);
      break;
    case 6:
      DrawUnitHeader(record, false);
      Label(32, 96, kHeaderSize, "CAPTION", false, false);
      if (hasRecord) WrappedCaption(112, record.caption);
      break;
    default:
      break;
  }
}

// DrawPage only appends, so the rows, the skill tables and the menu are emptied first; otherwise
// each rebuild would add the entries again. The drawing has to stay between the begin and end of
// the text update.
void CStatusWindow::UpdateTexture() {
  GetStdUtils().Report("CStatusWindow::UpdateTexture");
  m_Rows.clear();
  for (SkillTable& table : m_SkillTables) table.rows.clear();
  m_RowMenu.Clear();
  m_pTexture->BeginTextUpdate(true);
  DrawPage();
  m_pTexture->EndTextUpdate();
}

// The bands are drawn before the texture so that the text lies on top of them, and the cursor line
// comes last.
void CStatusWindow::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  SetPanelRenderState(0);
  auto drawRow = [&](const RowRect& r, int32_t dx, int32_t dy) {
    const int32_t x = renderer->MapX(r.x + dx), y = renderer->MapY(r.y + dy);
    const int32_t w = renderer->MapX(r.width), h = renderer->MapY(r.height);
    CTLVertexes quad;
    quad.Resize(4);
    const uint32_t clear = 0x000000FFu, opaque = 0xFF0000FFu;
    // Only the bottom left corner is opaque, so the band fades out upwards and to the right. The
    // top left corner is moved in by 16, which slants the left edge.
    Vertex(quad, 0, x + 16, y, clear);
    Vertex(quad, 1, x + w, y, clear);
    Vertex(quad, 2, x, y + h, opaque);
    Vertex(quad, 3, x + w, y + h, clear);
    renderer->DrawRectangle2D(RenderStateBlock(), quad, nullptr);
  };
  for (const RowRect& r : m_Rows) drawRow(r, 0, 0);
  // On page 4 the menu cursor selects which skill table's rows are shown; the range test protects
  // the array index.
  if (m_Page == 4 && m_RowMenu.m_Cursor >= 0 && m_RowMenu.m_Cursor < kSkillTables) {
    const SkillTable& table = m_SkillTables[m_RowMenu.m_Cursor];
    for (const RowRect& r : table.rows) drawRow(r, table.xOffset, table.yOffset);
  }
  m_pTexture->Draw2D(0, 0, 0, kTextureSize, kTextureSize, nullptr, 1.0f, 1.0f, 1.0f, 1.0f, nullptr, 1.0f, 0);
  if (m_RowMenu.IsOpen()) {
    // The line runs along the bottom of the row under the cursor: cursor 0 gives y 80, the end of
    // the row that starts at 48, and cursor 2 gives 144.
    const int32_t y = 80 + 32 * m_RowMenu.m_Cursor;
    renderer->DrawLineSegment2D(32, y, 992, y, 1.0f, 1.0f, 1.0f, 0.0f);
  }
}

void CStatusWindow::Draw() { DrawPreview(kPreviewMain); }
void CStatusWindow::DrawShadowMap() { DrawPreview(kPreviewShadowMap); }
void CStatusWindow::DrawDepthEdge() { DrawPreview(kPreviewDepthEdge); }
void CStatusWindow::DrawGlare() { DrawPreview(kPreviewGlare); }

// The record is read again for each pass, so the preview follows a change of record at once.
// Without a readable record the unit stays null, and the sphere can still be drawn in the main
// pass. Page 6 leaves out the base and tilts the unit.
void CStatusWindow::DrawPreview(int32_t pass) {
  StatusRecord record;
  StatusPreview preview;
  preview.pass = pass;
  preview.sphere = m_pSphere;
  preview.scale = m_Page == 6 ? nullptr : m_pScale;
  preview.risingAngle = m_RisingAngle;
  preview.fallingAngle = m_FallingAngle;
  preview.tiltX = m_Page == 6;
  if (ReadRecord(m_pRecord, record)) {
    preview.unit = record.mesh;
    preview.lowerBase = record.meshType == 0;
    preview.unitRadius = record.meshRadius;
  }
  DrawStatusPreview(preview);
}

// ---------------------------------------------------------------------------
// "StatusWindow" commands. Nothing while the window does not exist.

namespace {

void Show(const CommandStatement&) {
  // Revive goes through Open, which sets page 0 and forgets the record, so a script has to call
  // Setup after Show for its page to remain.
  if (g_pStatusWindow) g_pStatusWindow->Revive();
}

void Hide(const CommandStatement&) {
  if (g_pStatusWindow) g_pStatusWindow->Kill();
}

// Mode name, record name: the page is the named constant's value.
void Setup(const CommandStatement& s) {
  // Changes the page without opening the window; "StatusWindow::MODE_SKILL" gives page 8.
  if (g_pStatusWindow) g_pStatusWindow->SetPage(LookupConstant(s.Text(1)), s.Text(2));
}

}  // namespace

// The handlers look at the global pointer when they are called, so the commands can be registered
// before the window exists.
void RegisterStatusWindowCommands(CCommandTable& table) {
  table.AddGroup(3, "StatusWindow").Add("Show", Show).Add("Hide", Hide).Add("Setup", Setup);
}
