#pragma once
// The named constants of a compiled HLSL vertex shader: where each lives in
// the float constant registers, and how a value is spread over them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

enum class HlslConstantClass : uint8_t { Scalar, Vector, MatrixRows, MatrixColumns };

struct HlslConstant {
  std::string name;
  int registerIndex = 0;
  int registerCount = 0;
  HlslConstantClass cls = HlslConstantClass::Vector;
  int rows = 1;      // as HLSL declares them: float4x3 has 4 rows, 3 columns
  int columns = 4;
  int elements = 1;  // array length
};

class HlslConstantTable {
 public:
  void Clear() { constants_.clear(); }
  void Add(HlslConstant c) { constants_.push_back(std::move(c)); }
  const std::vector<HlslConstant>& Constants() const { return constants_; }
  // Null for a name the shader does not have (names are case-sensitive).
  const HlslConstant* Find(std::string_view name) const;

  // Each returns false, and sends nothing, for an unknown name. Values
  // beyond the constant's registers are dropped.
  bool SetFloat(ConstantSink& sink, std::string_view name, float value) const;
  bool SetVector(ConstantSink& sink, std::string_view name, const Vector4& value) const;
  bool SetFloatArray(ConstantSink& sink, std::string_view name, const float* values, int count) const;
  // The matrix as the engine holds it (row vectors); a column-major
  // constant (HLSL's default) receives its columns, a row_major one its rows.
  bool SetMatrix(ConstantSink& sink, std::string_view name, const Matrix& m) const;

 private:
  std::vector<HlslConstant> constants_;
};

}  // namespace d3dx
