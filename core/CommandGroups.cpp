// Every command group of the interpreter, registered once when it is built.
// A new group: declare its registration function here and call it below;
// its key must be in the matching order (core/CommandMatchOrder.cpp).
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"

// These declarations have no body here and come from no header, so one that does not match its
// definition still compiles and fails only when the program is linked.
void RegisterSystemCommands(CCommandTable& table);
void RegisterLevelCommands(CCommandTable& table);
void RegisterConsoleTextCommands(CCommandTable& table);
void RegisterScriptCommands(CCommandTable& table);
void RegisterParameterCommands(CCommandTable& table);
void RegisterInputCommands(CCommandTable& table);
void RegisterActorCommands(CCommandTable& table);
void RegisterRendererCommands(CCommandTable& table);
void RegisterAudioCommands(CCommandTable& table);
void RegisterSimpleTextures2DCommands(CCommandTable& table);
void RegisterSimpleTextTextures2DCommands(CCommandTable& table);
void RegisterSimpleTexturesCommands(CCommandTable& table);
void RegisterTransitionCommands(CCommandTable& table);
void RegisterBalloonCommands(CCommandTable& table);
void RegisterCaptionCommands(CCommandTable& table);
void RegisterTextureTextDebuggerCommands(CCommandTable& table);
void RegisterSelectorCommands(CCommandTable& table);
void RegisterStatusWindowCommands(CCommandTable& table);
void RegisterMouseCursorCommands(CCommandTable& table);
void RegisterBGCommands(CCommandTable& table);
void RegisterUILoginCommands(CCommandTable& table);
void RegisterEffectCommands(CCommandTable& table);
void RegisterSkyBoxCommands(CCommandTable& table);
void RegisterHexaSkyBoxCommands(CCommandTable& table);
void RegisterWaterCommands(CCommandTable& table);
void RegisterLensFlareCommands(CCommandTable& table);
void RegisterGridCommands(CCommandTable& table);
void RegisterWireBoxCommands(CCommandTable& table);
void RegisterMakeSkyboxCommand(CCommandTable& table);
void RegisterGameSelectionCommands(CCommandTable& table);
void RegisterPhaseGameCommands(CCommandTable& table);
void RegisterMineSweeperCommands(CCommandTable& table);
void RegisterPFShootingGameCommands(CCommandTable& table);
void RegisterShootingGameCommands(CCommandTable& table);
void RegisterRayCommands(CCommandTable& table);
void RegisterUnitRangeCommands(CCommandTable& table);

// Fills the table for the interpreter. CCommandTable::Insert sorts keys by level and puts a new
// one behind those of its own level, so a level 6 path registered after a level 10 group is still
// tried before it. The order of the calls counts between keys of one level that both take a
// statement: the one registered earlier wins.
void RegisterCommandGroups(CCommandTable& table) {
  // Functions that ask for the same group key share one group, as CCommandTable::AddGroup hands
  // back the existing one. Its rows are then searched in the order they were added, and the first
  // that fits wins.
  RegisterSystemCommands(table);
  RegisterLevelCommands(table);
  RegisterConsoleTextCommands(table);
  RegisterScriptCommands(table);
  RegisterParameterCommands(table);
  RegisterInputCommands(table);
  RegisterActorCommands(table);
  RegisterRendererCommands(table);
  RegisterAudioCommands(table);
  RegisterSimpleTextures2DCommands(table);
  RegisterSimpleTextTextures2DCommands(table);
  RegisterSimpleTexturesCommands(table);
  RegisterTransitionCommands(table);
  RegisterBalloonCommands(table);
  RegisterCaptionCommands(table);
  RegisterTextureTextDebuggerCommands(table);
  RegisterSelectorCommands(table);
  RegisterStatusWindowCommands(table);
  RegisterMouseCursorCommands(table);
  RegisterBGCommands(table);
  RegisterUILoginCommands(table);
  RegisterEffectCommands(table);
  RegisterSkyBoxCommands(table);
  RegisterHexaSkyBoxCommands(table);
  RegisterWaterCommands(table);
  RegisterLensFlareCommands(table);
  RegisterGridCommands(table);
  RegisterWireBoxCommands(table);
  RegisterMakeSkyboxCommand(table);
  RegisterGameSelectionCommands(table);
  RegisterPhaseGameCommands(table);
  RegisterMineSweeperCommands(table);
  RegisterPFShootingGameCommands(table);
  RegisterShootingGameCommands(table);
  RegisterRayCommands(table);
  // A key or row added to the table rebuilds an index and makes the path cache forget its results,
  // so a group belongs in this one pass rather than between statements.
  RegisterUnitRangeCommands(table);
}
