#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "core/Position.h"

// A horizontal gauge with a caption: the loading bar (one global instance,
// drawn in the overlay and in every loading frame) and the units' gauges. It
// fills in proportion to value / maximum and, once the value reaches the
// maximum, flashes towards white for 30 frames and then fades out. Hidden
// (dead) until a range is set.
class CProgressBar : public CObject {
 public:
  // The completion flash: the frame rate 60 times 0.5.
  static constexpr int32_t kFlashLength = 30;
  // The fade after the flash.
  static constexpr int32_t kEndFade = 120;

  CProgressBar();
  ~CProgressBar() override;

  // Opens the bar: captions (empty for null), the value and the maximum; a
  // value already at the maximum starts the flash.
  void SetRange(int32_t current, int32_t maximum, const char* caption = nullptr, const char* subCaption1 = nullptr,
                const char* subCaption2 = nullptr);
  // One step further with the caption (empty for null).
  void Step(const char* caption);
  void SetPosition(int32_t value);
  // Value, maximum, position and flash back to 0 and the colour to its
  // default; the object's own reset does not run and the size stays.
  void Reset() override;
  void Draw() override { Draw2D(); }
  void Draw2D() override;

  // The fill fraction and the colour of this frame, after the flash timing
  // of Draw2D.
  float FillFraction() const;
  void FlashColor(float& r, float& g, float& b) const;

  // The loading frames: one is worth drawing when the bar would look other
  // than in the last one drawn (its fill in pixels, captions, colour or
  // place; shown or not) and a display refresh (1/60 s) has passed since
  // that one; a flash or fade moves every frame. A loading frame drawn
  // sooner would be replaced before the screen shows it.
  bool LoadingFrameDue(int64_t nowNs) const;
  void NoteLoadingFrame(int64_t nowNs);

  int32_t m_Value = 0;
  int32_t m_Maximum = 0;
  std::string m_Caption;
  std::string m_SubCaption1;
  std::string m_SubCaption2;
  int32_t m_FlashCounter = 0;
  int32_t m_FlashLength = 0;
  CPosition2D m_Rect;  // the bar in virtual screen pixels

 private:
  // What a loading frame shows of the bar.
  struct Look {
    int32_t state = -1;
    int32_t x = 0, y = 0, width = 0, height = 0, fill = 0;
    std::string caption, subCaption;
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  Look m_DrawnLook;
  int64_t m_LoadingFrameTime = 0;
  bool m_LoadingFrameDrawn = false;

  void CheckFull();
  void DrawBar(float fraction, float r, float g, float b);
};

// The one loading bar, created and deleted by the engine object.
extern CProgressBar* g_pProgressBar;
