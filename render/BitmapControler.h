#pragma once
// The renderer: owns the drawing device, creates it with its capability
// and format report, binds the built-in shaders and bitmap fonts, keeps
// the render-state caches, owns the render targets and feature buffers,
// switches the features, runs the frame's passes with the screen effects,
// resets the device, and draws statistics and saves screenshots.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "render/BuiltinShaders.h"
#include "render/ColorBias.h"
#include "render/EdgeArea.h"
#include "render/Light.h"
#include "render/PerformanceCounters.h"
#include "render/RasterEffectParameter.h"
#include "render/RenderStateBlock.h"
#include "render/SpriteRequest.h"
#include "render/RendererEngineSettings.h"
#include "render/RendererHooks.h"
#include "render/TextureFontGlyph.h"
#include "render/Tilt.h"
#include "render/VertexRecords.h"

namespace platform::window {
class Window;
}
class CResource;
class CHistory_Vector;
class CTLVertexes;
class CVertexes;
class ScreenScaler;

class CBitmapControler final {
 public:
  // A bitmap font of the table: its texture (null: none) and glyph size.
  struct BitmapFont {
    CResource* texture = nullptr;
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
  };

  // A texture stage of the cache.
  struct StageCache {
    gfx::BaseTexture* texture = nullptr;
    // False after an invalidation: what the device has bound is unknown, so
    // the next texture, null included, is sent. A new device binds nothing.
    bool textureKnown = true;
    int32_t address = -1;
    int32_t filter = -1;
  };

  // An off-screen target: a texture of one level, its level-0 surface and
  // (for most) a depth surface of the same size. Null parts are absent.
  struct RenderTarget {
    gfx::Texture* texture = nullptr;
    gfx::Surface* surface = nullptr;
    gfx::Surface* depth = nullptr;
  };

  // Kinds of SelectRenderTarget.
  enum TargetKind : int32_t {
    TARGET_BACKBUFFER = 0, TARGET_INTERMEDIATE = 1, TARGET_REFLECT = 2, TARGET_SHADOW = 3, TARGET_EDGE = 4,
    TARGET_GLARE = 5, TARGET_SUPERLOW = 6, TARGET_SOFTSHADOW = 7,
  };

  // The clear colour that stands for the back colour.
  static constexpr uint32_t kBackColorValue = 0xFFFFFFFFu;
  // Half a texel and one texel of a 1024-texel texture.
  static constexpr float kHalfTexel = 1.0f / 2048.0f;
  static constexpr float kTexel = 1.0f / 1024.0f;

  // How the device object is made; by default the OpenGL backend. Tests
  // hand in the recording driver. The factory returns a new reference.
  using DriverFactory = std::function<gfx::Driver*()>;
  static void SetDriverFactory(DriverFactory factory);

  CBitmapControler();
  ~CBitmapControler();
  CBitmapControler(const CBitmapControler&) = delete;
  CBitmapControler& operator=(const CBitmapControler&) = delete;

  // Opens "kelvo.ini" (no key is read) and creates the device for the main
  // window with the render size, vertical sync and frame-rate-limiter flags.
  bool Initialize(platform::window::Window* mainWindow, int width, int height, bool vsync, bool limiter);
  bool CreateDevice(platform::window::Window* window, int width, int height, float aspect, uint32_t frameBufferFormat,
                    bool verticalSync, bool limiter, uint32_t behaviorFlags);
  void LogFormatSupport(gfx::Driver* driver, gfx::DeviceType type, gfx::Format adapterFormat);
  void GetVertexShaderVersionString(char* out, size_t size) const;
  void GetPixelShaderVersionString(char* out, size_t size) const;
  void Release();

  // Render targets and feature buffers (BitmapControlerTargets.cpp). Every
  // creator releases what its buffer holds first; a failed creation raises
  // the Assert of its buffer (the environment cube only reports).
  bool CreateBuffers();
  void ReleaseBuffers();
  // After a reset that the device took with every object held: the buffers
  // stay, the back buffer is taken again, the state caches start over and
  // the afterimage is cleared.
  void KeepBuffersAcrossReset();
  // Whether the back buffer the device holds is the one the present
  // parameters describe (size and formats): a reset to them changes only
  // the presentation.
  bool HasBackBufferOf(const gfx::PresentParameters& p) const;
  // Gives the double-buffer texture back to the resource lookup that made
  // it; the engine's shut-down calls it before the lookup goes.
  void ReleaseDoubleBufferTexture();
  void CreateDownBuffer();
  void ReleaseDownBuffer();
  void CreateIntermediateBuffer();
  void ReleaseIntermediateBuffer();
  void CreateGlareBuffer();
  void ReleaseGlareBuffer();
  void CreateEnvMapBuffer();
  void ReleaseEnvMapBuffer();
  void CreateReflectBuffer(int32_t side);
  void ReleaseReflectBuffer();
  void CreateShadowBuffer(int32_t side);
  void ReleaseShadowBuffer();
  void CreateSoftShadowBuffer();
  void ReleaseSoftShadowBuffer();
  int32_t CreateEdgeBuffer(int32_t side);
  void ReleaseEdgeBuffer();
  // 640 -> 0, 800 -> 1, 1024 -> 2, 1280 -> 3; other widths assert.
  static int32_t GetFrameBufferWidthTypeFromResolution(int32_t width);

  // Binds a target (and a depth surface when one is given), tracks both
  // one level deep, clears as asked and sets the viewport: the render
  // viewport for the back buffer, the intermediate and the edge target,
  // else the given one.
  void SetRenderTarget(gfx::Surface* surface, gfx::Surface* depth, int32_t clearColor, int32_t clearDepth,
                       const gfx::Viewport* viewport, uint32_t color = kBackColorValue);
  // The pair of a target kind; other kinds return 0 and do nothing.
  int32_t SelectRenderTarget(int32_t kind, int32_t clearColor, int32_t clearDepth, uint32_t color = kBackColorValue);
  // Back to the previous target and depth surface (a second pop swaps back).
  void PopRenderTarget();
  // Clears the current target (stencil too while stencil shadows are on);
  // 1 on a late frame, else 0.
  int32_t Clear(int32_t clearColor, int32_t clearDepth, uint32_t color = kBackColorValue);
  // Clears one surface to black without touching the tracking.
  void ClearSurface(gfx::Surface* surface);

  // Feature switches (BitmapControlerFeatures.cpp). Each is refused without
  // its permission; before the device exists it only stores the state.
  bool SetSoftShadowMode(int32_t state);
  void SetEdgeBufferMode(int32_t state);
  void SetEdgeDrawingMode(int32_t state) { m_EdgeDrawingState = state; }
  void SetReflectMode(int32_t state);
  void SetIntermediateMode(int32_t state);
  void SetBlurMode(int32_t state, int32_t clear);
  void SetDoFMode(int32_t state);
  bool SetEnvMapMode(int32_t state);
  bool SetShadowMode(int32_t state);
  void SetGlareMode(int32_t state);
  // Every feature state applied anew, so that its buffers are made again
  // with the current sizes.
  void ReapplyFeatures();

  // Screen effects.
  void StartBlur(int32_t state, int32_t frames, uint32_t flashColor, int32_t clear);
  void StopBlur();
  void StartColorBias(float r, float g, float b, int32_t alphaFlag, int32_t frames);
  void SetBackColor(float r, float g, float b, float a);
  // Last frame invalid, tilt reset, colour bias and back colour cleared.
  virtual void ResetScreenEffects();
  // Pixel shader register 4 = (1 - r, 1 - g, 1 - b, 1 - a).
  void SetEdgeColor(float r, float g, float b, float a);
  // Sends the colour SetEdgeColor kept while there was no device.
  void ApplyPendingEdgeColor();
  uint32_t GetBackColor() const { return m_BackColor; }
  const float* GetBackColorRGBA() const { return m_BackColorRGBA; }

  // Frame (BitmapControlerFrame.cpp), in the order the engine calls them.
  void Update();
  void BeginScene();
  void ComposeEdge();
  void ComposeSoftShadow();
  void End3DScene(int32_t saveLastFrame = 1);
  void EndScene();
  // Presents the frame; a lost device that can be reset is reset. False
  // when the device refused the presentation.
  bool Present();
  // The presented frame to the window, if the device only queued it.
  void FinishPresent();
  void ExecutePostProcess(int32_t shaderKind, gfx::Texture* source, gfx::Surface* destination, int32_t sourceSizeKind,
                          int32_t destinationSizeKind, int32_t offsetFlag);
  // -1 on a late frame, else the draw result.
  int32_t DrawRasterEffect(gfx::Texture* source, const gfx::Rect* sourceRect, int32_t textureWidth,
                           int32_t textureHeight, gfx::Surface* destination, const gfx::Rect* destinationRect,
                           CRasterEffectParameter* effect, int32_t restoreTarget, const RenderStateBlock* states);
  void StretchRect(gfx::Surface* source, const gfx::Rect* sourceRect, gfx::Surface* destination,
                   const gfx::Rect* destinationRect, int32_t filter);
  void SaveLastFrame();
  // The intermediate target's clear at the start of a frame: the render
  // area and the one column and row beyond it that the final picture's
  // filter reaches (BitmapControlerFrameArea.cpp).
  void ClearIntermediateArea();
  // The rest of the intermediate target, to the colour of the frame's
  // clear, before a pass reads beyond the render area.
  void ClearIntermediateOutside();
  // The edge target's clear as its pass begins: the render area and the two
  // columns and rows beyond it that the edge composition's taps reach.
  void ClearEdgeArea(int32_t clearColor, int32_t clearDepth, uint32_t color);
  // Where the edge pass drew since that clear, while the edge target is the
  // one drawn into (else null): mesh draws of the pass report there.
  CEdgeArea* EdgeAreaDrawn() {
    return m_pCurrentTarget && m_pCurrentTarget == m_EdgeTarget.surface ? &m_EdgeArea : nullptr;
  }
  // The last frame's picture in its target, for a pass about to read it: a
  // frame whose final picture is its intermediate target drawn whole leaves
  // the copy to the first reader, which draws that picture again from the
  // target kept for it (BitmapControlerLastFrame.cpp).
  void EnsureLastFrame();
  // At a frame's start: the intermediate colour of the frame before becomes
  // the spare one (a last frame still drawn from the spare first).
  void TradeIntermediateColour();
  // Leaves this frame's last frame to its first reader; false when there is
  // no spare target to keep the picture's source in.
  bool DeferLastFrame(bool distortion);
  // The final picture's shape from `source` on the bound target: the
  // distortion's two sheared strips, or the source rectangle stretched over
  // the destination; the caller has set the states.
  gfx::Result DrawFinalPictureShape(gfx::Texture* source, const gfx::Rect* sourceRect, int32_t textureWidth,
                                    int32_t textureHeight, const gfx::Rect* destinationRect, uint32_t diffuse,
                                    bool distortion, float amount);
  // The plain shape's pixels as a clear of the destination, when they are
  // known to be one colour (the source rectangle holds one and the states
  // and program copy it unchanged); false, with nothing done, otherwise.
  bool FillFinalPicture(gfx::Texture* source, const gfx::Rect& sourceRect, int32_t textureWidth,
                        int32_t textureHeight, const gfx::Rect& destinationRect, uint32_t diffuse);
  // The plain shape drawn without its program where the program gives back
  // its texel (a zero colour and a plain copy's states): the fixed stage
  // that selects the texture gives the same filtered texel for less of the
  // driver's work. False, with nothing drawn, otherwise.
  bool DrawFinalPictureTexel(const TLVertex quad[4], uint32_t diffuse, gfx::Result& result);
  // The colour-bias program with a zero colour and a plain copy's states:
  // the final picture is the source's filtered texel.
  bool FinalPictureIsTexel(uint32_t diffuse) const;
  // The plain shape drawn 1:1 over the whole back buffer as the blend of
  // each texel with its neighbours that the device's filter gives there
  // (neighbour_blend), computed from the source's bytes and written into
  // the back buffer, once a draw of a test picture with `quad` has shown
  // that the device gives those bytes for this size and these formats.
  // False, with the back buffer as it was, otherwise.
  bool BlendFinalPicture(gfx::Texture* source, const gfx::Rect& sourceRect, int32_t textureWidth,
                         int32_t textureHeight, const gfx::Rect& destinationRect, uint32_t diffuse,
                         const TLVertex quad[4]);
  // Draws the test picture from a texture like `source` with `quad` and
  // compares the back buffer with the blend of its bytes.
  bool FinalPictureBlendIsExact(gfx::Texture* source, int32_t width, int32_t height, uint32_t diffuse,
                                const TLVertex quad[4]);
  // Moves the rectangle by the tilt's offsets while the tilt is ending and
  // clamps it to the render area.
  void ShakeRect(gfx::Rect& rect);
  bool IsBlinking() const { return m_BlinkCounter > 0; }
  bool GetBlinkToggle() const { return m_BlinkToggle != 0; }

  // Reset (BitmapControlerReset.cpp).
  void BeginUpdate();
  void EndUpdate();
  void Reset();
  // Camera projections, the main viewport, default stages, specular off.
  void ResetViewports();
  // 0 or 1; a refusal plays "menu_cancel"; other values call nothing.
  void SetDialogBoxMode(int32_t on);

  // Statistics and captures (BitmapControlerStats.cpp).
  // 1 without a device or on a late frame, else 0.
  int32_t DrawStats();
  // The overlay's lines, top to bottom.
  std::vector<RendererTextLine> BuildStatsLines() const;
  // "snapshot\" + local time "%Y%m%d%H%M%S" + ".bmp" in the program folder.
  void SaveSnapshot();
  // That part of the back buffer (the whole for null) as a BMP file; false
  // when nothing was written.
  bool SaveBackBuffer(const char* path, const gfx::Rect* rect);
  // "Debug.Dump": the buffer the overlay shows by name; 0 for none.
  static int32_t DebugDumpKindFromName(const char* name);
  void SetDebugDumpKind(const char* name) { m_DebugDumpKind = DebugDumpKindFromName(name); }

  // 3D lines, boxes, beams and trails (BitmapControlerLines.cpp), in world
  // space with the device's transforms. Colours are alpha, red, green,
  // blue. Nothing is drawn on a late frame or without a device.
  void DrawLine3D(float x1, float y1, float z1, float x2, float y2, float z2, float a, float r, float g, float b);
  void DrawLine3DPoints(const d3dx::Vector3& p1, const d3dx::Vector3& p2, float a, float r, float g, float b);
  // A width x height rectangle outline at z 0 of the current world
  // transform; no render state is changed.
  void DrawRectOutline3D(float width, float height, float a, float r, float g, float b);
  // The twelve edges of the axis-aligned box, additive.
  void DrawBoundingBox(const d3dx::Vector3& minimum, const d3dx::Vector3& maximum, uint32_t color);
  // A flat textured band of half width `halfWidth` from `start` to `end`,
  // lying across the world up axis; null draws it untextured.
  void DrawBeam(gfx::BaseTexture* texture, const d3dx::Vector3& start, const d3dx::Vector3& end, float halfWidth,
                float a, float r, float g, float b);
  // A line strip through every `step`-th point of the history. Colour
  // mode 0 white, 1 white fading in along the trail, 2 from `second` at
  // the first point towards `first`.
  void DrawLineTrail(int32_t blend, int32_t colorMode, const CHistory_Vector& history, int32_t step,
                     const float first[4], const float second[4]);
  // Two crossed textured ribbons through every `step`-th point. Colour
  // mode 0 white, 1 white fading in, 2 grey rising to `greyScale`.
  void DrawBeamTrail(int32_t blend, int32_t colorMode, gfx::BaseTexture* texture, const CHistory_Vector& history,
                     int32_t step, float halfWidth, float greyScale);

  // State caches: kind numbers of RenderStateBlock.
  void ApplyRenderState(const RenderStateBlock& block);
  void SetBlendMode(int32_t kind);
  void SetZMode(int32_t kind);
  void SetCullMode(int32_t kind);
  void SetFillMode(int32_t kind);
  void SetShadeMode(int32_t kind);
  void SetFog(float start, float end);
  bool SetMipFilter(int32_t kind);
  void SetVertexFormat(int32_t kind);
  void SetVertexSource(gfx::VertexDeclaration* declaration, uint32_t fvf);
  int32_t SetTextureStage(int32_t stage, gfx::BaseTexture* texture, int32_t filter, int32_t address);
  void SetTexture(gfx::BaseTexture* texture, int32_t filter, int32_t address);
  void SetDefaultTextureStages();
  void SetShaders(gfx::VertexShader* vertexShader, gfx::PixelShader* pixelShader);
  void SetLighting(int32_t on);
  bool IsTextureLocked() const { return m_TextureLockCount > 0; }
  void SetTLVertex(QuadVertex* out, int32_t x, int32_t y, int32_t z, float rhw, float r, float g, float b, float a,
                   float u, float v);
  // Every integer cache to -1, both fog caches to -1.0 and every stage to
  // (no texture, -1, -1): the next setter of each sends its states.
  void InvalidateStateCaches();
  void SetDirectionalLight(uint32_t index, const d3dx::Vector3& diffuse, const d3dx::Vector3& specular,
                           const d3dx::Vector3& ambient, const d3dx::Vector3& direction);

  // ---- 2D drawing, primitives and text (BitmapControler2D.cpp,
  // BitmapControlerPrimitives.cpp, BitmapControlerText.cpp). Positions and
  // sizes are virtual units mapped through the screen scaler, each value on
  // its own, unless a flag says pixels.
  // Four vertices in strip order; another count asserts.
  void DrawRectangle2D(const RenderStateBlock& block, const CTLVertexes& vertices, gfx::BaseTexture* texture);
  // A line strip of at least two vertices (fewer asserts).
  void DrawLine2D(const RenderStateBlock& block, const CTLVertexes& vertices);
  int32_t DrawLine(const RenderStateBlock& block, const CVertexes& vertices);
  // Rotation in units of pi about (x, y), or about the centre when centred.
  void DrawRectangleOutline2D(int32_t x, int32_t y, int32_t width, int32_t height, float angle, float alpha,
                              float red, float green, float blue, int32_t centred);
  void DrawSprite(const SpriteRequest* request);
  // A piece of a sprite: its four corners in render pixels (top-left,
  // top-right, bottom-left, bottom-right) and their texture coordinates.
  struct SpritePiece {
    int32_t x[4] = {}, y[4] = {};
    float u[4] = {}, v[4] = {};
  };
  // The sprite's passes (outline, drop shadow, the picture) over each of the
  // pieces, one draw per pass; the request gives texture, states, colour,
  // flags and shader.
  void DrawSpritePieces(const SpriteRequest& request, const SpritePiece* pieces, size_t count);
  // DrawSprite's one quad drawn around the transparent part of its texture
  // (SpriteRequest::transparent); false, with nothing drawn, where that part
  // could show or the sprite's states could write there.
  bool DrawSpriteAroundHole(const SpriteRequest& request, const SpritePiece& piece);
  // The message window's background: the rectangle, four 4-pixel rims and
  // the rounded corners of "windowedge".
  void DrawFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red, float green,
                     float blue);
  // The nine-slice window of "uiwindowedge", composed in the double buffer.
  void DrawWindowFrame(const WindowFrameRequest* request);
  // The picture DrawWindowFrame would compose at its first draw of a window
  // of this size, composed now (in a level's load, so that no frame pays
  // for it); the bound target and viewport stay. Nothing without pictures,
  // in a late frame, or when the picture is there already.
  void PrepareWindowFrame(int32_t width, int32_t height);
  // Between the two, draws go to a small target of the intermediate
  // target's formats that nobody sees (a level's load draws its first
  // frame's meshes there, so that the driver builds their programs then);
  // EndWarmUp binds every target, depth surface and viewport again as they
  // were. False without a device, in a late frame, or without the target.
  bool BeginWarmUp();
  void EndWarmUp();
  // While warming up: the draws of the arrival flash a level change starts
  // (the last frame drawn into its target from the kept intermediate
  // colour, then added over the picture), with the states those frames
  // draw them with; nothing the frames read changes.
  void WarmUpArrivalFlash();
  bool IsWarmingUp() const { return m_WarmingUp; }

  int32_t DrawTexture(gfx::BaseTexture* texture, int32_t x, int32_t y, const gfx::Rect* source, float alpha,
                      float red, float green, float blue, int32_t width, int32_t height, int32_t textureWidth,
                      int32_t textureHeight, uint8_t keepSize, uint8_t outline, uint8_t keepPosition,
                      uint8_t copyShader);
  // 0 without a texture, else 1. A width or height of 0 takes the source
  // rectangle's (or the texture's).
  int32_t DrawTextureRect(gfx::BaseTexture* texture, int32_t x, int32_t y, const gfx::Rect* source, float alpha,
                          float red, float green, float blue, int32_t width, int32_t height, int32_t textureWidth,
                          int32_t textureHeight, const SpriteOptions& options);
  void FillRectUV(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red, float green,
                  float blue, float u0, float v0, float u1, float v1);
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red, float green,
                float blue);
  void DrawTriangle2D(const float points[6], float alpha, float red, float green, float blue);
  void DrawLineSegment2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float alpha, float red, float green,
                         float blue);
  void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
  void SetPointLight(uint32_t index, const d3dx::Vector3& diffuse, const d3dx::Vector3& specular,
                     const d3dx::Vector3& ambient, const d3dx::Vector3& position, float range);
  // The vertex shader registers every shader-driven drawable reads: the
  // world-view-projection, world, inverse world, world-view and shadow
  // matrices, the depth scale and the texel size.
  void SetShaderMatrices();
  // A managed vertex buffer of 3D vertices holding a copy of the bytes.
  gfx::Result CreateVertexBufferFrom(gfx::VertexBuffer** out, const void* bytes, uint32_t length);

  // A virtual coordinate or size in render pixels through the engine's
  // screen scaler (the test's m_pScaler when set); unchanged without a
  // scaler or with its flag clear.
  int32_t MapX(int32_t value) const;
  int32_t MapY(int32_t value) const;
  // The virtual length that covers `pixels` render pixels across (down),
  // rounded up: for placing in virtual units what is drawn at a size in
  // pixels (glyphs of the bitmap and texture fonts).
  int32_t VirtualLengthX(int32_t pixels) const;
  int32_t VirtualLengthY(int32_t pixels) const;
  // The size in render pixels of the text as the bitmap font `font` draws
  // it for the current width type, nothing drawn.
  int32_t AsciiTextWidth(const char* text, int32_t font) const;
  int32_t AsciiFontHeight(int32_t font) const;

  // Texts: the width in pixels (0 for a null request).
  int32_t DrawAsciiText(const TextRequest* request);
  int32_t DrawText(const TextRequest* request);
  int32_t DrawString(int32_t x, int32_t y, const char* text, float alpha, float red, float green, float blue,
                     int32_t outline, int32_t font);
  int32_t DrawAsciiTextAt(int32_t x, int32_t y, const char* text, float alpha, float red, float green, float blue,
                          int32_t font);
  // The statistics overlay's lines as one sprite (the function for
  // g_RendererHooks.DrawStatsText); nothing without a renderer.
  static void DrawStatsTextOf(const std::vector<RendererTextLine>& lines);
  // The lines are composed with the bitmap font, as DrawAsciiText would
  // draw each, into a target of their own, and that picture is drawn as one
  // outlined sprite; the lines are composed again only when a text, a place,
  // a colour or a font differs from the last composed ones. False when
  // there was nothing to draw or no target.
  bool DrawStatsText(const std::vector<RendererTextLine>& lines);
  // The lines composed into the statistics picture when they differ from
  // the composed ones; false when there is nothing to compose or no target.
  bool ComposeStatsIfChanged(const std::vector<RendererTextLine>& lines);
  // At a frame's start, the statistics with the figures known then (the
  // frames per second and the video memory of this frame, the other lines
  // as the overlay drew them last), composed when only those two changed:
  // the overlay then draws the picture as it is, unless the frame changed
  // another line, and no composition waits mid-frame for the driver to
  // finish the frame's picture. Only once the overlay has drawn them with
  // this renderer's text.
  void ComposeStatsAhead();
  // How often the statistics lines were composed.
  int32_t m_StatsCompositions = 0;
  // How often a text or a window frame was composed into a picture of its
  // own; with m_UseTextPictures off each is composed into the double buffer
  // every time it is drawn (the same pixels, for comparing).
  int32_t m_TextCompositions = 0;
  bool m_UseTextPictures = true;
  static constexpr size_t kTextPictures = 48;
  // A composed picture drawn this often is drawn from then on from a copy
  // in a texture that is never a render target (see ComposedPicture).
  static constexpr uint32_t kPictureDrawsBeforeCopy = 8;
  // Whether a text pair shows its Japanese text.
  static bool ShowsJapanese(int32_t language, uint8_t rightCtrlHeld);
  // The scaler the 2D drawers map with; null takes the engine's.
  const ScreenScaler* m_pScaler = nullptr;
  // Where the texture-font drawer finds its glyphs.
  TextureFontLookup m_pGlyphLookup = LookupTextureFontGlyph;

  bool HasDevice() const { return m_pDevice != nullptr; }
  bool IsDeviceReady() const { return m_DeviceReady; }
  // The present parameters' windowed flag.
  bool IsWindowed() const;
  void SetWindowed(bool windowed) { m_Settings.fullScreen = !windowed; }
  gfx::Device* GetDevice() const { return m_pDevice; }
  gfx::Driver* GetDirect3D() const { return m_pDirect3D; }
  const gfx::Caps& GetCaps() const { return m_Caps; }
  const gfx::PresentParameters& GetPresentParameters() const { return m_PresentParameters; }
  uint32_t GetBehaviorFlags() const { return m_BehaviorFlags; }
  const CBuiltinShaders& Shaders() const { return m_Shaders; }
  const BitmapFont& GetBitmapFont(int32_t font, int32_t widthType) const;
  // Stages the cache covers: the device's blend stages, at most 8.
  uint32_t StageCount() const;
  const StageCache& GetStageCache(uint32_t stage) const { return m_Stages[stage & 7]; }
  gfx::VertexDeclaration* TangentVertexDeclaration() const { return m_pTangentVertexDeclaration; }
  gfx::VertexDeclaration* TLVertexDeclaration() const { return m_pTLVertexDeclaration; }
  gfx::CubeTexture* EnvironmentCube() const { return m_pEnvironmentCube; }
  gfx::Surface* EnvironmentFace(uint32_t face) const { return face < 6 ? m_pEnvironmentFaces[face] : nullptr; }
  gfx::Surface* BackBufferSurface() const { return m_pBackBufferSurface; }
  gfx::Surface* BackDepthSurface() const { return m_pBackDepthSurface; }
  gfx::VertexBuffer* QuadVertexBuffer() const { return m_pQuadVertexBuffer; }
  CResource* DoubleBufferTexture() const { return m_pDoubleBufferTexture; }
  gfx::Surface* CurrentTarget() const { return m_pCurrentTarget; }
  // Draws after this reach only the pixels of `rect` in the target; null
  // lets them reach the whole target again.
  void SetScissor(const gfx::Rect* rect);
  gfx::Surface* CurrentDepth() const { return m_pCurrentDepth; }
  bool IsLastFrameValid() const { return m_LastFrameValid; }
  int32_t GetFreeVideoMemory() const { return m_FreeVideoMemoryKb; }

  // The engine's settings (permissions, sizes, device settings), shared
  // with the engine object.
  RendererEngineSettings& m_Settings;

  // Render-state caches (-1 / -1.0 = unset).
  int32_t m_BlendMode = 0;
  int32_t m_ZMode = 1;
  int32_t m_CullMode = 1;
  int32_t m_FillMode = 0;
  float m_FogStart = 0.0f;
  float m_FogEnd = 0.0f;
  int32_t m_ShadeMode = 0;
  int32_t m_VertexFormat = 0;
  int32_t m_MipFilter = 1;
  StageCache m_Stages[8];
  int32_t m_TextureLockCount = 0;

  // Feature states (switched by the feature setters; -1 is off after a
  // re-application without permission).
  int32_t m_SoftShadowState = 0;
  int32_t m_EdgeBufferState = 0;
  int32_t m_EdgeDrawingState = 0;
  bool m_EdgeColorPending = false;
  std::array<float, 4> m_PendingEdgeColor{};
  int32_t m_ReflectState = 0;
  int32_t m_IntermediateState = 1;  // the buffers always hold the intermediate target
  int32_t m_BlurState = 0;
  int32_t m_DoFState = 0;
  int32_t m_EnvMapState = 0;
  int32_t m_ShadowState = 0;
  int32_t m_GlareState = 0;

  // Render targets and feature buffers.
  RenderTarget m_IntermediateTarget;
  RenderTarget m_Down64A, m_Down64B, m_Down128, m_Down256A, m_Down256B;
  RenderTarget m_LastFrameTarget;
  // The intermediate target's colour of the frame before; the two trade
  // places at each frame's start (the depth surface is one).
  RenderTarget m_IntermediateSpare;
  // What BeginWarmUp draws into, and the bindings it puts back.
  RenderTarget m_WarmUpTarget;
  struct WarmUpBindings {
    gfx::Surface* target = nullptr;  // the device's, each holding a reference
    gfx::Surface* depth = nullptr;
    gfx::Viewport viewport{};
    bool hadViewport = false;
    gfx::Surface *current = nullptr, *previous = nullptr, *currentDepth = nullptr, *previousDepth = nullptr;
  } m_WarmUpBindings;
  bool m_WarmingUp = false;
  void ReleaseWarmUpTarget();
  // A last frame still to be drawn into its target: the intermediate
  // colour it comes from, the render area of its frame and the final
  // picture's colour and distortion.
  struct PendingLastFrame {
    gfx::Texture* source = nullptr;
    gfx::Rect area{};
    uint32_t diffuse = 0;
    bool distortion = false;
    float amount = 0.0f;
  };
  PendingLastFrame m_PendingLastFrame;
  // What the test draw of BlendFinalPicture found, for the size and the
  // formats it was drawn with.
  struct FinalBlendCheck {
    bool done = false, exact = false;
    int32_t width = 0, height = 0;
    gfx::Format source = gfx::Format::Unknown, target = gfx::Format::Unknown;
    std::vector<uint32_t> states;  // the render, sampler and viewport values the test draw had
  } m_FinalBlendCheck;
  std::vector<uint8_t> m_FinalBlendRows;  // the source's rows the blend reads
  RenderTarget m_SuperLowTarget;
  RenderTarget m_GlareTarget;
  RenderTarget m_GlareAccumulation;
  RenderTarget m_ReflectTarget;
  RenderTarget m_ShadowTarget;
  RenderTarget m_SoftShadowTarget;
  RenderTarget m_EdgeTarget;
  CEdgeArea m_EdgeArea;  // see EdgeAreaDrawn

  // Screen-effect members.
  CPerformanceCounters m_PerformanceCounters;
  CRasterEffectParameter m_RasterEffect;
  CLight m_Light;
  CColorBias m_ColorBias;
  CTilt m_Tilt;
  // The blur flash: frames left, total frames, ARGB colour.
  int32_t m_FlashFramesLeft = 0;
  int32_t m_FlashFrames = 0;
  uint32_t m_FlashColor = 0;
  // The light camera's view-projection of the shadow-map pass.
  d3dx::Matrix m_ShadowMatrix;

  // Flags and counters.
  int32_t m_DebugDumpKind = 0;
  int32_t m_AspectRatioType = 0;  // 1 narrows the full-screen image
  int32_t m_MipMapFilterMode = 1;  // 0, 1 or 2, for the texture samplers
  int32_t m_FreeVideoMemoryKb = 0;
  int32_t m_PresentCounter = 0;
  int32_t m_BlinkCounter = 0;
  uint8_t m_BlinkToggle = 0;

 private:
  bool FailCreate();
  void SendRenderState(gfx::RenderState state, uint32_t value);
  void BindBuiltins();
  void InstallMessageSink();
  // The device setup of creation and reset after the buffers exist: the
  // constants and states every frame takes for granted.
  void SetUpDevice();
  // A target of side x side; false (nothing held) when a part failed, with
  // `depthFailed` telling which.
  bool CreateTarget(RenderTarget& target, uint32_t side, gfx::Format format, bool withDepth, bool& depthFailed);
  void ReleaseTarget(RenderTarget& target);
  // Unbinds a texture about to go from every stage that holds it, and
  // forgets surfaces about to go in the target tracking.
  void ForgetTexture(gfx::BaseTexture* texture);
  void ForgetSurface(gfx::Surface* surface);
  bool IsFullFrameSurface(const gfx::Surface* surface) const;
  bool IsLateFrame() const;
  // One draw of pre-transformed vertices from memory as a strip.
  void DrawStrip(const void* vertices, uint32_t stride, uint32_t primitives);
  // 2D helpers: the textured quad of DrawTextureRect and the composing of
  // text into the double buffer.
  void DrawQuad(const QuadVertex quad[4]);
  bool BeginCompose(gfx::Surface*& remembered);
  bool BeginComposeInto(gfx::Texture* buffer, gfx::Surface*& remembered);
  // The bitmap font of the current render width and its atlas.
  const BitmapFont& AsciiFont(int32_t font) const;
  gfx::BaseTexture* AsciiAtlas(const BitmapFont& font) const;
  // The glyphs of a text into the target being composed, the first cell at
  // (x, y) pixels (after the mapping of the origin), tinted with the
  // request's colour; a null atlas only measures. Returns the width.
  int32_t ComposeAsciiGlyphs(const char* text, const BitmapFont& font, gfx::BaseTexture* atlas, int32_t x, int32_t y,
                             const TextRequest& colour);
  // The statistics picture: where each line lies in render pixels, with
  // what it is drawn; equal layouts give equal pictures.
  struct StatsLine {
    std::string text;
    int32_t left = 0, top = 0, width = 0, height = 0;
    gfx::BaseTexture* atlas = nullptr;
    int32_t font = 0;
    float color[4] = {};
    bool operator==(const StatsLine&) const = default;
  };
  bool ComposeStats(const std::vector<StatsLine>& layout, int32_t left, int32_t top, int32_t width, int32_t height);
  void ReleaseStatsTarget();
  // A picture composed into a target of its own and drawn from there until
  // what it shows changes (the statistics lines, a text): the target grows
  // in powers of two, with a spare texel beyond the last column and row as
  // the double buffer has, and is kept for the next picture.
  struct ComposedPicture {
    RenderTarget target;
    uint32_t width = 0, height = 0;  // the target's
    std::string key;                 // what a text's picture shows
    uint64_t lastUse = 0;
    // The same texels in a texture that is never drawn into, taken once the
    // picture has been drawn kPictureDrawsBeforeCopy times since it was
    // composed: llvmpipe was found to hold a draw that samples a render
    // target until the draws queued before it are done, even one composed
    // long before, and the overlay draws its pictures right after the
    // final picture was queued.
    gfx::Texture* copy = nullptr;
    uint32_t drawsSinceComposed = 0;
  };
  // The texture to draw the picture from: its copy once it has settled (made
  // here), else its target.
  gfx::Texture* PictureToDraw(ComposedPicture& picture);
  bool CopyPicture(ComposedPicture& picture);
  void ReleasePictureCopy(ComposedPicture& picture);
  // Binds the picture's target, grown to hold width x height pixels, and
  // clears it as composing into the double buffer does; false without one.
  bool BeginComposePicture(ComposedPicture& picture, int32_t width, int32_t height, gfx::Surface*& remembered);
  void ReleasePicture(ComposedPicture& picture);
  ComposedPicture m_StatsPicture;
  std::vector<StatsLine> m_StatsComposed;
  // The texts of the lines the overlay drew last; the first two (frames per
  // second, video memory) are the ones that change between frames.
  std::vector<std::string> m_StatsTextsDrawn;
  static constexpr size_t kStatsLinesBetweenFrames = 2;
  // Texts (BitmapControlerTextPictures.cpp): each text composed once into a
  // picture keyed by everything its pixels depend on, drawn from there while
  // it is drawn again; the least recently drawn picture is reused for a new
  // text once kTextPictures (public) are held. Null when no picture could be made
  // (a late frame, no target): the caller composes into the double buffer.
  std::vector<ComposedPicture> m_TextPictures;
  uint64_t m_TextPictureUses = 0;
  // The picture showing key; on a miss, a picture whose target is bound for
  // composing the text at (0, 0) (composing set: the caller composes and
  // ends with EndCompose(remembered)).
  ComposedPicture* FindTextPicture(const std::string& key, int32_t width, int32_t height, bool& composing,
                                   gfx::Surface*& remembered);
  gfx::BaseTexture* WindowFrameSkin() const;
  std::string WindowFrameKey(gfx::BaseTexture* skin, int32_t width, int32_t height) const;
  // The nine pieces of the skin into the bound target, a window of W x H.
  void ComposeWindowFrame(gfx::BaseTexture* skin, int32_t W, int32_t H);
  void ReleaseTextPictures();
  // What going back from a composing target leaves on the current one: the
  // stencil cleared under stencil shadows and the viewport reset.
  void SettleAsAfterCompose();
  int32_t m_StatsLeft = 0, m_StatsTop = 0, m_StatsWidth = 0, m_StatsHeight = 0;
  void EndCompose(gfx::Surface* remembered);
  void DrawComposed(const TextRequest& request, int32_t offset, int32_t width, int32_t lineHeight, float red,
                    float green, float blue, float alpha, int32_t flags, int32_t pixelShaderKind);
  // The same sprite from a composed picture of that size.
  void DrawComposedFrom(gfx::Texture* texture, uint32_t textureWidth, uint32_t textureHeight,
                        const TextRequest& request, int32_t offset, int32_t width, int32_t lineHeight, float red,
                        float green, float blue, float alpha, int32_t flags, int32_t pixelShaderKind);
  gfx::Texture* DoubleBuffer(uint32_t* width, uint32_t* height) const;
  void DrawAfterimage();
  // The last frame's picture over the render area's rectangle (x0, y0) to
  // (x1, y1), tinted by the diffuse colour, with the blend kind given.
  void DrawLastFrameQuad(float x0, float y0, float x1, float y1, uint32_t diffuse, int32_t blend);
  void DrawGlare();
  // A reset that did not go through; the next Present tries again.
  bool m_ResetPending = false;

  gfx::Driver* m_pDirect3D = nullptr;
  gfx::Device* m_pDevice = nullptr;
  gfx::PresentParameters m_PresentParameters;
  uint32_t m_BehaviorFlags = 0;
  gfx::Caps m_Caps;
  platform::window::Window* m_Window = nullptr;

  gfx::Surface* m_pBackBufferSurface = nullptr;
  gfx::Surface* m_pBackDepthSurface = nullptr;
  gfx::VertexDeclaration* m_pTangentVertexDeclaration = nullptr;
  gfx::VertexDeclaration* m_pTLVertexDeclaration = nullptr;
  gfx::VertexBuffer* m_pQuadVertexBuffer = nullptr;
  gfx::CubeTexture* m_pEnvironmentCube = nullptr;
  gfx::Surface* m_pEnvironmentFaces[6] = {};
  CResource* m_pDoubleBufferTexture = nullptr;

  // Target tracking, one level deep (not owned).
  gfx::Surface* m_pCurrentTarget = nullptr;
  gfx::Surface* m_pCurrentDepth = nullptr;
  gfx::Surface* m_pPreviousTarget = nullptr;
  gfx::Surface* m_pPreviousDepth = nullptr;

  CBuiltinShaders m_Shaders;
  BitmapFont m_BitmapFonts[4][4];

  uint32_t m_BackColor = 0;
  // The colour the intermediate target's area was cleared to this frame.
  uint32_t m_IntermediateClearColor = 0;
  float m_BackColorRGBA[4] = {0, 0, 0, 0};
  bool m_DeviceReady = false;
  uint8_t m_UpdateHold = 0;
  bool m_LastFrameValid = false;
  bool m_InScene = false;
};

// The one instance, created and deleted by the engine object.
extern CBitmapControler* g_pBitmapControler;

// The frame-skin texture "windowedge" looked up when the renderer is built.
extern CResource* g_pWindowEdgeTexture;
