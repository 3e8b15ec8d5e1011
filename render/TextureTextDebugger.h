#pragma once
#include <memory>

#include "core/Object.h"

class CCommandTable;
class CTexture;

// A debugging view of the anti-aliased text path: a full-size text texture
// of its own, shown over the whole screen while alive, and a timing run
// that writes 1 to 23 lines of a sample sentence into it and logs each
// step. Dead until shown.
class CTextureTextDebugger : public CObject {
 public:
  static constexpr int32_t kTextureSize = 1024;
  static constexpr int32_t kMaxLines = 23;
  static constexpr int32_t kLineHeight = 32;

  CTextureTextDebugger();
  ~CTextureTextDebugger() override;

  void Draw2D() override;
  // For n = 1 to 23: the report "LineCount = n" and three timing periods
  // around the lock, the n lines and the unlock. The last 23 lines stay.
  void Benchmark();

  CTexture* GetTexture() const { return m_pTexture.get(); }

 private:
  std::unique_ptr<CTexture> m_pTexture;
};

// The one instance, created and deleted by the engine object.
extern CTextureTextDebugger* g_pTextureTextDebugger;

// The "TextureTextDebugger" rows.
void RegisterTextureTextDebuggerCommands(CCommandTable& table);
