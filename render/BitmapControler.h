#pragma once
// The renderer: owns the drawing device, creates it with its capability
// and format report, binds the built-in shaders and bitmap fonts, keeps
// the render-state caches and runs the frame's begin, end and present.
#include <cstdint>
#include <functional>

#include "platform/gfx/device.h"
#include "render/BuiltinShaders.h"
#include "render/RenderStateBlock.h"
#include "render/VertexRecords.h"

namespace platform::window {
class Window;
}
class CResource;

class CBitmapControler final {
 public:
  // What device creation reads of the engine's settings. The start-up
  // command files write them before the device exists.
  struct DeviceSettings {
    uint32_t frameBufferFormat = 22;  // 22 X8R8G8B8 (32-bit), 23 R5G6B5 (16-bit)
    bool verticalSync = true;
    bool fullScreen = false;
    uint32_t behaviorFlags = 0;  // 0x20 software, 0x40 hardware, 0 automatic
    bool permitHal = true;
    bool permitEdgeDetection = true;
    bool permitDynamicShadow = true;
    bool permitDynamicGlare = true;
    bool permitEnvironmentMap = true;
    int32_t environmentMapWidth = 128;
    float nearClip = 0.1f;
    float farClip = 1000.0f;
  };

  // A bitmap font of the table: its texture (null: none) and glyph size.
  struct BitmapFont {
    CResource* texture = nullptr;
    int32_t glyphWidth = 0;
    int32_t glyphHeight = 0;
  };

  // A texture stage of the cache.
  struct StageCache {
    gfx::BaseTexture* texture = nullptr;
    int32_t address = -1;
    int32_t filter = -1;
  };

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

  // Device objects of the renderer that every reset makes again.
  bool CreateBuffers();
  void ReleaseBuffers();
  void CreateEnvMapBuffer();
  void ReleaseEnvMapBuffer();

  // Frame.
  void BeginUpdate();
  void EndUpdate();
  void BeginScene();
  void End3DScene();
  void EndScene();
  // Presents the frame; a lost device that can be reset is reset.
  bool Present();
  void Reset();
  void SetBackColor(float r, float g, float b, float a);
  // Tilt, colour bias and light colour back to rest.
  virtual void ResetScreenEffects() {}
  uint32_t GetBackColor() const { return m_BackColor; }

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

  DeviceSettings m_Settings;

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

  // Feature states (switched by the feature setters).
  int32_t m_SoftShadowState = 0;
  int32_t m_EdgeBufferState = 0;
  int32_t m_EdgeDrawingState = 0;
  int32_t m_ReflectState = 0;
  int32_t m_IntermediateState = 0;
  int32_t m_BlurState = 0;
  int32_t m_DoFState = 0;
  int32_t m_EnvMapState = 0;
  int32_t m_ShadowState = 0;
  int32_t m_GlareState = 0;

 private:
  bool FailCreate();
  void SendRenderState(gfx::RenderState state, uint32_t value);
  void BindBuiltins();
  void InstallMessageSink();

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
  gfx::CubeTexture* m_pEnvironmentCube = nullptr;
  gfx::Surface* m_pEnvironmentFaces[6] = {};

  CBuiltinShaders m_Shaders;
  BitmapFont m_BitmapFonts[4][4];

  uint32_t m_BackColor = 0;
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
