#include "render/TextureTextDebugger.h"

CTextureTextDebugger* g_pTextureTextDebugger = nullptr;

CTextureTextDebugger::CTextureTextDebugger() = default;
CTextureTextDebugger::~CTextureTextDebugger() = default;
