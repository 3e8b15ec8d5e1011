// Every command group of the interpreter, registered once when it is built.
// A new group: declare its registration function here and call it below;
// its key must be in the matching order (core/CommandMatchOrder.cpp).
#include "core/CommandTable.h"
#include "core/SceneAssembleror.h"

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
void RegisterGameSelectionCommands(CCommandTable& table);

void RegisterCommandGroups(CCommandTable& table) {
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
  RegisterGameSelectionCommands(table);
}
