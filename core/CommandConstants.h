#pragma once
#include <cstdint>
#include <string>

// The named-constant table of the command language: a name stands for a
// decimal text. The status window defines its mode names when it is made
// ("StatusWindow::MODE_CHARACTERPARAMETER" 3, "StatusWindow::MODE_SKILL" 8)
// and its setup command looks them up.

// Stores the value as "%d" under the name, replacing an earlier one.
void DefineConstant(const char* name, int32_t value);
// The integer value of the text under the name. An unknown name gives 0 and
// is entered with an empty text, so it keeps giving 0.
int32_t LookupConstant(const char* name);
