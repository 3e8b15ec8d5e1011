#pragma once
#include <string>

#include "resources/Resource.h"

// The effect resource (kind 6). Nothing draws with an effect here, so the
// effect is its source text, kept as it was read; an effect counts as
// created when its file was found.
class CFX : public CResource {
 public:
  // True when an effect exists afterwards; the text of an earlier load is
  // replaced.
  int Load() override;
  // Frees the text.
  void Unload() override;

  bool HasEffect() const { return m_HasEffect; }
  const std::string& GetSource() const { return m_Source; }

 private:
  std::string m_Source;
  bool m_HasEffect = false;
};
