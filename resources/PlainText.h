#pragma once
#include "foundation/TokenViews.h"
#include "resources/Resource.h"

// A plain text (kind 5, folder "plaintext"): its lines, one trimmed token
// per line, as views into the text it keeps.
class CPlainText : public CResource {
 public:
  CPlainText();
  // Reads the file into the lines, replacing the lines held before; 0.
  int Load() override;
  // Keeps the lines.
  void Unload() override;

  const StdUtils::CTokenViews& GetLines() const { return m_Lines; }

 private:
  StdUtils::CTokenViews m_Lines;
};
