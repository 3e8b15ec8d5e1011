/*
 * Splits a command text at ";" and passes each non-empty piece to the virtual ExecuteStatement,
 * which is empty here and left to derived classes.
 */
#include "core/Assembleror.h"

#include "foundation/StringToken.h"

// Inside this constructor a derived class's override of Kill is not reached.
CAssembleror::CAssembleror() { Kill(); }

CAssembleror::~CAssembleror() = default;

void CAssembleror::Reset() { m_Age = -1; }

void CAssembleror::ExecuteStatement(const char*, CScript*, CObject*) {}

void CAssembleror::ExecuteText(const char* text, CScript* script, CObject* owner) {
  if (!text) return;
  StdUtils::CStringToken pieces;
  const uint32_t count = pieces.Tokenize(text, ";");
  for (uint32_t i = 0; i < count; ++i) {
    const std::string& statement = pieces.m_Tokens[i];
    if (!statement.empty()) ExecuteStatement(statement.c_str(), script, owner);
  }
}
