/*
 * Shows a text texture of its own and times the steps of writing text into it. The constructor
 * makes and loads the texture, Benchmark rewrites its contents, and Draw2D shows whatever the last
 * run left there. The commands reach the instance through the global pointer and do nothing while
 * it is null.
 */
#include "render/TextureTextDebugger.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

CTextureTextDebugger* g_pTextureTextDebugger = nullptr;

namespace {

// Converted on the first call and then kept, so later lines reuse the same string and its pointer
// stays valid.
const std::string& SampleSentence() {
  static const std::string text =
      platform::os::Utf8ToCp932("ヒラギノフォントは元々、商用パッケージとして売られていた高級フォント。");
  return text;
}

}  // namespace

CTextureTextDebugger::CTextureTextDebugger() : m_pTexture(std::make_unique<CTexture>()) {
  m_pTexture->SetSource("procedure\\text", nullptr, 0);
  m_pTexture->SetSize(kTextureSize, kTextureSize);
  // The debugger owns the texture; the run-time list only reaches it.
  if (g_pResourceController) g_pResourceController->AddRuntimeResource(1, m_pTexture.get());
  // Loads only if there is no device texture yet; source and size have to be set by then.
  if (!m_pTexture->GetTexture()) m_pTexture->Load();
  m_State = OBJECT_DEAD;
}

// Defined here because unique_ptr needs the complete CTexture to delete it, and the header only
// declares that class.
CTextureTextDebugger::~CTextureTextDebugger() = default;

void CTextureTextDebugger::Draw2D() {
  m_pTexture->Draw2DWithOptions(0, 0, 0, m_pTexture->GetWidth(), m_pTexture->GetHeight(), nullptr, 1.0f, 1.0f, 1.0f,
                                1.0f, 1.0f, 0, 0, 0, 0, 0);
}

void CTextureTextDebugger::Benchmark() {
  CStdUtils& log = GetStdUtils();
  CTexture& t = *m_pTexture;
  for (int32_t n = 1; n <= kMaxLines; ++n) {
    log.Report(("LineCount = " + std::to_string(n)).c_str());
    log.BeginPeriod("CTextureTextDebugger::BeginTextUpdate");
    t.BeginTextUpdate(true);
    log.EndPeriod("CTextureTextDebugger::BeginTextUpdate");
    log.BeginPeriod("CTextureTextDebugger::DrawTextAA");
    for (int32_t i = 0; i < n; ++i)
      t.DrawString(0, kLineHeight * i, kLineHeight, 0xFFFFFFFFu, SampleSentence().c_str(), 0, 0, nullptr, nullptr, 0);
    log.EndPeriod("CTextureTextDebugger::DrawTextAA");
    log.BeginPeriod("CTextureTextDebugger::EndTextUpdate");
    t.EndTextUpdate();
    log.EndPeriod("CTextureTextDebugger::EndTextUpdate");
  }
}

// ---------------------------------------------------------------------------
// Commands "TextureTextDebugger"

namespace {

void Show(const CommandStatement&) {
  if (g_pTextureTextDebugger) g_pTextureTextDebugger->Revive();
}
void Hide(const CommandStatement&) {
  if (g_pTextureTextDebugger) g_pTextureTextDebugger->Kill();
}
// Also works while the view is hidden; the text can be shown afterwards.
void Update(const CommandStatement&) {
  if (g_pTextureTextDebugger) g_pTextureTextDebugger->Benchmark();
}

}  // namespace

void RegisterTextureTextDebuggerCommands(CCommandTable& table) {
  table.AddGroup(3, "TextureTextDebugger").Add("Show", Show).Add("Hide", Hide).Add("Update", Update);
}
