#pragma once
// Checks on HLSL source that the compiler underneath does not make itself.
#include <string>
#include <string_view>

namespace d3dx {

// Finds what the HLSL front end does not refuse but crashes on. In global
// declarations: a variable of type void (directly or through a typedef of
// void: "void x;", "uniform void x[2];", "typedef void V; V x;", a lone
// "void" at the end), a variable declared again with another type or other
// array sizes ("float e; int e;", "float4 a[2]; float4 a;", also a name
// after an initializer: "float c = 1, e;", a cbuffer's member and a
// structure's variable: "cbuffer B { float e; }; float4 e;"), a variable
// named as a structure or typedef before it ("typedef float m; float4
// m;"), an "in",
// "out" or "inout" qualifier ("out float;"), a malformed number ("float
// m[4m];"), an array size not shaped as an integer constant expression
// ("float m[4 m];", "float m[1.5];"), a second name where a comma belongs
// ("float4 a b;", "float c = 1 m;", "float c <int k = 1;> m;"),
// qualifiers without a type ("uniform out" at the end). In functions: a
// parameter without a name ("float4 : POSITION"), a parameter's array size
// not shaped as an integer constant expression ("float l[@]"), anything
// but a semantic between the parameters and the body. In the whole source: brackets that
// do not pair up ("float m[4 m"), and a one-component vector type
// ("float1") or a matrix type of one row or column ("float4x1") where mul
// is called, and a "++" or "--" after something that is no variable
// ("1--", "sin(x)++", "a----b"), a ";" inside round or square brackets
// other than a "for" header's, a global variable named as a function.
// `source` is preprocessed (comments and macros gone). True
// with the name (empty for a declaration without one), the 1-based line
// and what is wrong.
bool FindBadGlobal(std::string_view source, std::string& name, int& line, std::string& problem);

// Finds a malformed number ("4m") outside comments and directives; the
// preprocessor splits one, so this also reads the source as written.
bool FindBadNumber(std::string_view source, std::string& number, int& line);

}  // namespace d3dx
