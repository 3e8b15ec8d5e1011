#pragma once
#include "foundation/StringToken.h"
#include "resources/Resource.h"

// A plain text (kind 5, folder "plaintext"): its lines, one trimmed token
// per line.
class CPlainText : public CResource {
 public:
  CPlainText();
  // Reads the file into the lines, replacing the lines held before; 0.
  int Load() override;
  // Keeps the lines.
  void Unload() override;

  const StdUtils::CStringToken& GetLines() const { return m_Lines; }

 private:
  StdUtils::CStringToken m_Lines;
};
