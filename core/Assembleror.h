#pragma once
#include "core/Object.h"

class CScript;

// The command-text runner: the base of the command interpreter. It is a
// scene object that is never alive (it is made dead, so no list updates or
// draws it).
class CAssembleror : public CObject {
 public:
  CAssembleror();
  ~CAssembleror() override;

  // Only the age goes back to -1.
  void Reset() override;
  // Runs one statement; nothing here.
  virtual void ExecuteStatement(const char* statement, CScript* script, CObject* owner);

  // Runs a text of statements joined by ";": each trimmed, non-empty piece
  // in order, with the same script and owner. A piece that changes the
  // level or clears objects affects the pieces after it.
  void ExecuteText(const char* text, CScript* script, CObject* owner);
};
