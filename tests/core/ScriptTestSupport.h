#pragma once
// Scripts read from a game folder of their own, run by an interpreter that
// records the statements it gets (with the script and owner they came
// with) and passes everything but its own few to the real interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace script_test {

struct Executed {
  std::string statement;
  CScript* script;
  CObject* owner;
};

// "rec.<anything>" is only recorded. "call.<Event>" raises the event on the
// statement's own script, "inner.<Event>" on the inner script.
class RecordingInterpreter : public CSceneAssembleror {
 public:
  RecordingInterpreter() : previous_(g_pSceneAssembleror) { g_pSceneAssembleror = this; }
  ~RecordingInterpreter() override { g_pSceneAssembleror = previous_; }

  void ExecuteStatement(const char* statement, CScript* script, CObject* owner) override {
    const std::string s(statement);
    if (s.rfind("rec.", 0) == 0) {
      executed.push_back({s.substr(4), script, owner});
    } else if (s.rfind("call.", 0) == 0) {
      if (script) script->CallFunction(s.substr(5).c_str(), nullptr, nullptr);
    } else if (s.rfind("inner.", 0) == 0) {
      if (inner) inner->CallFunction(s.substr(6).c_str(), nullptr, nullptr);
    } else {
      CSceneAssembleror::ExecuteStatement(statement, script, owner);
    }
  }
  std::vector<std::string> Statements() const {
    std::vector<std::string> out;
    for (const Executed& e : executed) out.push_back(e.statement);
    return out;
  }

  std::vector<Executed> executed;
  CScript* inner = nullptr;

 private:
  CSceneAssembleror* previous_;
};

class ScriptTest : public ::testing::Test {
 protected:
  kelvo_test::ResourceGameFolder folder;
  kelvo_test::LogCapture log;
  RecordingInterpreter interpreter;

  // Writes "resource/kelvo/script/<name><extension>" and points the script
  // at it (kind from the extension), then loads it.
  bool LoadScript(CScript& script, const std::string& name, const std::string& extension,
                  const std::string& text) {
    folder.Write("resource/kelvo/script/" + name + extension, text);
    const int kind = extension == ".lua" ? CScript::kLua : extension == ".ksm" ? CScript::kKSM : CScript::kNone;
    const std::string root = folder.EnginePath("resource\\kelvo");
    script.SetSource(kind, ("script\\" + name).c_str(), root.c_str());
    return script.Load() != 0;
  }
  bool Logged(const std::string& line) const { return log.Text().find(line) != std::string::npos; }
};

}  // namespace script_test
