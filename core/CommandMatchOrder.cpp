/*
 * Holds the fixed ranking of command keys and answers from it by a plain scan. CCommandTable asks
 * MatchOrderLevel for the level of a key registered through Group or Path and reports one that
 * gets 0, so a new key needs a row here before its registration can take effect. The list is
 * constant data that both functions read.
 */
#include "core/CommandMatchOrder.h"

#include <cstring>

namespace {

// A row's place within its level does not matter to MatchOrderLevel, which reports the level
// alone. The Renderer full paths sit at levels 5, 6 and 8, ahead of the group Renderer at 10,
// which would otherwise take their statements and end the search.
constexpr MatchOrderKey kKeys[] = {
    {1, "EroGC", false},
    {1, "GC", false},

    {2, "Call", true},
    {2, "Exec", true},
    {2, "Execute", true},
    {2, "exec", true},
    {2, "exit", true},

    {3, "UILogin", false},
    {3, "MouseCursor", false},
    {3, "Device", false},
    {3, "BG", false},
    {3, "BGLoop", false},
    {3, "WireBox", false},
    {3, "StatusWindow", false},
    {3, "Balloon", false},
    {3, "TextureTextDebugger", false},
    {3, "TextTexture2DBack", false},
    {3, "TextTexture2DFront", false},
    {3, "StaticTexture2DBack", false},
    {3, "StaticTexture2DFront", false},
    {3, "Selector", false},
    {3, "Input", false},

    {4, "RunGC", false},
    {4, "TPSGC", false},
    {4, "MineSweeperGC", false},
    {4, "PFSGC", false},
    {4, "System", false},
    {4, "ConsoleText", false},
    {4, "Test", false},
    {4, "ChangeLevel", false},
    {4, "Debug", false},
    {4, "SkyBox", false},
    {4, "Skybox", false},
    {4, "Jump", false},
    {4, "Camera", false},
    {4, "FakeCamera", false},
    {4, "Camera[1]", false},
    {4, "Camera[BG]", false},
    {4, "Blur", false},
    {4, "DoF", false},
    {4, "Water", false},
    {4, "Parameter", false},

    {5, "Renderer.SetMipMapFilterMode", true},
    {5, "LensFlare", false},
    {5, "DynamicReflection", false},
    {5, "DynamicShadow", false},
    {5, "Light", false},

    {6, "Renderer.SetBackgroundDraw", true},
    {6, "FakeBG.SetDrawMode", true},
    {6, "FakeBG.SetFogRange", true},
    {6, "Renderer.SetFarClip", true},
    {6, "FakeBG.SetMapChipSize", true},
    {6, "MakeSkybox", true},
    {6, "Renderer.ResetViewPort", true},
    {6, "Renderer.SetVertexProcessingMode", true},
    {6, "EnemyGroup.Add", true},
    {6, "Enemy.Add", true},
    {6, "StaticTexture.Add", true},
    {6, "Static.Texture.Add", true},
    {6, "Renderer.SetScreenMode", true},
    {6, "ResetLevel", true},
    {6, "ReloadLevel", true},
    {6, "Static.Eroge.LoadAssembler", true},
    {6, "Static.Eroge.Set", true},
    {6, "Static.Eroge.Show", true},
    {6, "Static.Eroge.Hide", true},
    {6, "Static.Eroge.SetType", true},
    {6, "Static.Eroge.CR", true},
    {6, "Static.Eroge.Clear", true},
    {6, "Static.Eroge.SetPosition", true},
    {6, "Scene.Stop", true},

    {7, "SimpleText", false},
    {7, "Actor", false},
    {7, "Actor[1]", false},
    {7, "ActorBG", false},
    {7, "Actor[BG]", false},
    {7, "Audio", false},

    {8, "FakeBG.Load", true},
    {8, "FakeBG.Show", true},
    {8, "FakeBG.Hide", true},
    {8, "Renderer.BeginUpdate", true},
    {8, "Renderer.EndUpdate", true},
    {8, "Static.HexaSkyBox.SetAngleOfView", true},
    {8, "Static.HexaSkyBox.Show", true},
    {8, "Static.Grid.SetColor", true},
    {8, "Static.Grid.Show", true},

    {9, "owner", false},
    {9, "Owner", false},
    {9, "this", false},
    {9, "lib", false},
    {9, "Transition", false},
    {9, "Caption", false},
    {9, "PDB", false},
    {9, "SFX", false},

    {10, "Renderer", false},
};

}  // namespace

// The array is static, so the pointer stays valid and is not to be freed. A caller that needs no
// count may pass null.
const MatchOrderKey* MatchOrderKeys(size_t* count) {
  if (count) *count = sizeof kKeys / sizeof kKeys[0];
  return kKeys;
}

// The comparison is byte for byte, so case counts: SkyBox and Skybox need a row each.
int MatchOrderLevel(const char* key, bool fullPath) {
  if (!key) return 0;
  for (const MatchOrderKey& k : kKeys) {
    // The flag must agree as well as the text: Renderer gives 10 as a group key and 0 as a full
    // path.
    if (k.fullPath == fullPath && std::strcmp(k.key, key) == 0) return k.level;
  }
  return 0;
}
