// Command rows of the actors: "Actor" drives the main list, "Actor[1]",
// "ActorBG" and "Actor[BG]" the background list. Argument 1 is the actor's
// name (but for "Clear"); a name not in the list does nothing, and so does
// a mesh name that no mesh resource has.
#include <cstring>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "render/Camera.h"
#include "render/SimpleMesh.h"
#include "render/SimpleMeshes.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

namespace {

// Any key but exactly "Actor" selects the background list. The result can be null, so callers test
// it.
CSimpleMeshes* ListOf(const CommandStatement& s) { return s.Component(0) == "Actor" ? g_pActors : g_pBGActors; }

// Reads three arguments in a row: first = 3 takes arguments 3, 4 and 5.
d3dx::Vector3 Vec(const CommandStatement& s, size_t first) {
  return d3dx::Vector3(s.Float(first), s.Float(first + 1), s.Float(first + 2));
}

// Null when there is no resource controller, no such resource, or a resource that is not a CMesh;
// the cast covers the last two.
CMesh* MeshNamed(const char* name) {
  return g_pResourceController ? dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, name))
                               : nullptr;
}

// Whole words with exact case: "alpha" does not match "Alpha".
bool Is(const char* text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (std::strcmp(text, w) == 0) return true;
  return false;
}

// Wraps a handler for one actor into the plain form the command table takes. It does the list and
// name lookup once for them all, so a handler always receives an existing actor and reads its own
// arguments from 2 on.
template <void (*Run)(CSimpleMesh&, const CommandStatement&)>
void OnActor(const CommandStatement& s) {
  CSimpleMeshes* list = ListOf(s);
  if (!list) return;
  if (CSimpleMesh* a = list->Find(s.Text(1))) Run(*a, s);
}

void Add(const CommandStatement& s) {
  CSimpleMeshes* list = ListOf(s);
  CMesh* mesh = MeshNamed(s.Text(2));
  // Argument 2 names the mesh; arguments 3 to 5 and 6 to 8 form the two vectors. Nothing is
  // created unless both the list and the mesh exist.
  if (list && mesh) list->Create(s.Text(1), Vec(s, 3), Vec(s, 6), mesh);
}
void Delete(const CommandStatement& s) {
  if (CSimpleMeshes* list = ListOf(s)) list->Remove(s.Text(1));
}
void Clear(const CommandStatement& s) {
  if (CSimpleMeshes* list = ListOf(s)) list->Clear();
}

void SetMesh(CSimpleMesh& a, const CommandStatement& s) {
  // An unknown name leaves the actor with the mesh it had, not with null.
  if (CMesh* mesh = MeshNamed(s.Text(2))) a.m_pMesh = mesh;
}
void SetPosition(CSimpleMesh& a, const CommandStatement& s) { a.MoveTo(Vec(s, 2), s.Int(5)); }
void SetPosition2(CSimpleMesh& a, const CommandStatement& s) {
  // Three points from arguments 2 to 4, 5 to 7 and 8 to 10, then a whole number from argument 11.
  a.MoveAlongCurve(Vec(s, 2), Vec(s, 5), Vec(s, 8), s.Int(11));
}
void SetPositionVector(CSimpleMesh& a, const CommandStatement& s) { a.SetVelocity(Vec(s, 2), s.Int(5)); }
void SetFront(CSimpleMesh& a, const CommandStatement& s) { a.SetTarget(Vec(s, 2), s.Int(5)); }
void SetRoll(CSimpleMesh& a, const CommandStatement& s) { a.RotateTo(Vec(s, 2), s.Int(5)); }
void SetRollVector(CSimpleMesh& a, const CommandStatement& s) { a.SetAngularVelocity(Vec(s, 2), s.Int(5)); }
void SetMotion(CSimpleMesh& a, const CommandStatement& s) {
  // Only name and flag come from the command. Loop, speed and playing keep their defaults, so on
  // an actor with a mesh this also sets the speed back to 1.0 and lets a stopped motion run again.
  MotionRequest request;
  request.name = s.ReportedText(2);
  request.flag = static_cast<uint8_t>(s.ReportedInt(3, 0));
  a.SetMotion(request);
}
// Stores the camera pointer as it is now; a later change of g_pMainCamera does not reach the
// actor.
void SetFocus(CSimpleMesh& a, const CommandStatement&) { a.m_pFocusWatcher = g_pMainCamera; }
void UnsetFocus(CSimpleMesh& a, const CommandStatement&) { a.m_pFocusWatcher = nullptr; }
void SetTextureAlphaMode(CSimpleMesh& a, const CommandStatement& s) { a.m_TextureAlpha = s.Int(2) != 0 ? 1 : 0; }
void SetReflectionRatio(CSimpleMesh& a, const CommandStatement& s) { a.m_ReflectionRatio = s.Float(2); }
// Reads no argument: it sets to zero the same ratio that SetReflectionRatio writes.
void SetEnvMap(CSimpleMesh& a, const CommandStatement&) { a.m_ReflectionRatio = 0.0f; }
// A word outside these lists leaves the blend kind as it was, unlike the depth and cull commands
// below, where an unlisted word switches the mode on.
void SetBlendMode(CSimpleMesh& a, const CommandStatement& s) {
  const char* mode = s.Text(2);
  if (Is(mode, {"0", "Disable"}))
    a.m_BlendKind = 4;
  else if (Is(mode, {"Alpha"}))
    a.m_BlendKind = 0;
  else if (Is(mode, {"Add"}))
    a.m_BlendKind = 1;
}
void SetZBufferMode(CSimpleMesh& a, const CommandStatement& s) {
  // Only the listed words give 0; anything else, such as "1" or a misspelt word, gives 1.
  a.m_ZMode = Is(s.Text(2), {"0", "Disable", "None"}) ? 0 : 1;
}
void SetCullMode(CSimpleMesh& a, const CommandStatement& s) {
  a.m_CullMode = Is(s.Text(2), {"0", "Disable", "None"}) ? 0 : 1;
}

struct ShaderWord {
  const char* word;
  int32_t kind;
};
// Several words may share a kind, as "None" and "FVF" do. "Toon" is the kind a new actor starts
// with. Kind 17, which DrawGlare treats specially, has no word here, nor have the pass kinds 11,
// 15 and 16.
const ShaderWord kShaderWords[] = {
    {"None", 0},   {"FVF", 0},     {"Wire", 1},        {"Stealth", 4},      {"Toon", 5},
    {"Normal", 6}, {"NoLight", 7}, {"ToonBorder", 8}, {"ShadowVolume", 9}, {"Bumpmap", 10},
    {"EMBM", 12},  {"Noop", 14},   {"Skip", 18},
};

// The first matching word sets the kind; with no match the actor keeps its present one.
void SetShader(CSimpleMesh& a, const CommandStatement& s) {
  const char* word = s.Text(2);
  for (const ShaderWord& w : kShaderWords) {
    if (std::strcmp(word, w.word) == 0) {
      a.m_ShaderKind = w.kind;
      return;
    }
  }
}

}  // namespace

void RegisterActorCommands(CCommandTable& table) {
  CommandGroup& actor = table.AddGroup(7, "Actor");
  // Handlers for one actor go through OnActor, while Add, Delete and Clear work on the list itself
  // and are registered directly. Longer names stand before the names they begin with, such as
  // SetPosition2 before SetPosition, so even a lookup by prefix would meet the longer one first.
  actor.Add("Add", Add)
      .Add("Delete", Delete)
      .Add("Clear", Clear)
      .Add("SetMesh", OnActor<SetMesh>)
      .Add("SetPosition2", OnActor<SetPosition2>)
      .Add("SetPositionVector", OnActor<SetPositionVector>)
      .Add("SetPosition", OnActor<SetPosition>)
      .Add("SetFront", OnActor<SetFront>)
      .Add("SetRollVector", OnActor<SetRollVector>)
      .Add("SetRoll", OnActor<SetRoll>)
      .Add("SetMotion", OnActor<SetMotion>)
      .Add("SetFocus", OnActor<SetFocus>)
      .Add("UnsetFocus", OnActor<UnsetFocus>)
      .Add("SetTextureAlphaMode", OnActor<SetTextureAlphaMode>)
      .Add("SetReflectionRatio", OnActor<SetReflectionRatio>)
      .Add("SetEnvMap", OnActor<SetEnvMap>)
      .Add("SetBlendMode", OnActor<SetBlendMode>)
      .Add("SetZBufferMode", OnActor<SetZBufferMode>)
      .Add("SetCullMode", OnActor<SetCullMode>)
      .Add("SetShader", OnActor<SetShader>);
  // The background keys share this one group; the handlers tell the lists apart through ListOf,
  // which looks at the key used in the statement.
  for (const char* key : {"Actor[1]", "ActorBG", "Actor[BG]"}) table.AddGroupKey(7, key, actor);
}
