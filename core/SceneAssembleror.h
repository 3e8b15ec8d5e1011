#pragma once
#include <string>

class CScript;
class CObject;

// The command interpreter of the dotted command language.
class CSceneAssembleror {
 public:
  CSceneAssembleror();
  virtual ~CSceneAssembleror();

  // Runs one statement ("Renderer.SetScreenMode,-1").
  virtual void ExecuteStatement(const char* statement, CScript* script, CObject* owner);
  // Runs a command file: the program folder first, then "setting\"; a
  // missing file does nothing. Each line is one statement, handed to the
  // console command callback.
  void ExecuteBatchFile(const char* name);
};

// The one interpreter, created by the engine object.
extern CSceneAssembleror* g_pSceneAssembleror;
