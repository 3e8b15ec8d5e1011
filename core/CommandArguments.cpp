#include "core/SceneAssembleror.h"

#include <cstdlib>
#include <cstring>

#include "core/FrameSettings.h"
#include "foundation/StdUtils.h"
#include "render/RenderContext.h"

// The argument parsers of the interpreter, apart from it so that statements
// can be read without one.

int32_t CSceneAssembleror::ParseFrameCount(const char* text) {
  if (!text || !*text) return 0;
  if (text[std::strlen(text) - 1] != 's') return std::atoi(text);
  const int rate = g_pRenderContext ? g_pRenderContext->m_FrameRate : FrameSettings::kFrameRate;
  const double frames = std::atof(text) * rate;
  // Seconds beyond the frame counter's range (or not a number) count as
  // none rather than as whatever the conversion makes of them.
  if (!(frames > -2147483648.0 && frames < 2147483648.0)) {
    GetStdUtils().Report("CSceneAssembleror::ParseFrameCount - Time Out Of Range", text);
    return 0;
  }
  return static_cast<int32_t>(frames);
}

int32_t CSceneAssembleror::ParseRegister(const char* text, bool* negate) {
  if (!text) return -1;
  if (text[0] == '-' && text[1] == 'r') {
    if (negate) *negate = true;
    return std::atoi(text + 2);
  }
  if (text[0] == 'r') return std::atoi(text + 1);
  return -1;
}
