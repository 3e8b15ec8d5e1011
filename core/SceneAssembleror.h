#pragma once
#include <cstdint>
#include <string>

#include "core/Assembleror.h"
#include "core/CommandTable.h"

class CScript;
class CObject;
class CommandStatement;

// The command interpreter of the dotted command language. Every statement
// is parsed afresh and matched against the command table (CommandTable.h),
// which the constructor fills from every command group. Runs on the main
// thread only.
class CSceneAssembleror : public CAssembleror {
 public:
  CSceneAssembleror();
  ~CSceneAssembleror() override;

  // Runs one statement ("Renderer.SetScreenMode,-1"); script and owner are
  // the optional context. A path that begins with "//" is a comment. Each
  // statement run is a log period "[ <statement> ]". A statement that no
  // command takes is reported as "Invalid Command: [ %s ]" to the log and
  // the console, unless its first component is "Renderer".
  void ExecuteStatement(const char* statement, CScript* script, CObject* owner) override;

  // Runs a command file: the program folder first, then "setting\"; a
  // missing file does nothing. Each line, trimmed and without one ";" at its
  // end, is one statement (or a "/" console command), however long, handed
  // to the console command callback; empty lines do nothing. Files may run
  // files up to 16 deep; one top-level file and all it runs may open at
  // most kBatchFileBudget files, past that the rest is skipped and reported
  // once. A quit signal stops the reading at the next line.
  void ExecuteBatchFile(const char* name);
  static constexpr int kBatchFileBudget = 1024;
  // A command file is read in pieces of this many bytes (more for a longer line).
  static constexpr size_t kBatchReadSize = 65536;

  // A time argument in frames: a text ending in "s" is seconds times the
  // frame rate, truncated ("1.5s" is 90); any other is an integer of frames.
  static int32_t ParseFrameCount(const char* text);
  // A register argument: "r<n>" is register n, "-r<n>" register n negated
  // (sets *negate); any other text gives -1 and leaves *negate alone.
  static int32_t ParseRegister(const char* text, bool* negate = nullptr);
  // Replaces the text variables ("<System.BuildNo>", the device's
  // "<Renderer. ...>" values) in place.
  static void ReplaceTextVariables(std::string& text);
  // "System.AddConsoleText,text,x,y,speed" becomes
  // "ConsoleText.Add,<text, variables replaced>,%f,%f,%d"; any other line
  // is left as it is.
  static void PreprocessLine(std::string& line);

  // The vocabulary, filled by the constructor.
  CCommandTable& Table() { return m_Table; }

 private:
  void Run(const CommandStatement& statement);
  // "System.AddConsoleText" run as the "ConsoleText.Add" it stands for.
  void RunConsoleTextAlias(const CommandStatement& alias);
  // The statement run inside its log period "[ <statement> ]".
  void RunInPeriod(const CommandStatement& statement);
  // "Invalid Command: [ %s ]" to the log and the console, unless the first
  // component is "Renderer".
  static void ReportInvalid(const CommandStatement& statement);

  CCommandTable m_Table;
  int m_BatchDepth = 0;
  // Within one top-level command file: files opened so far, and whether
  // the run was cut (too deep, too many files, quit) and already reported.
  int m_BatchFiles = 0;
  bool m_BatchTooDeepReported = false;
  bool m_BatchStopped = false;
};

// Fills the table with every command group (core/CommandGroups.cpp).
void RegisterCommandGroups(CCommandTable& table);

// The one interpreter, created by the engine object.
extern CSceneAssembleror* g_pSceneAssembleror;
