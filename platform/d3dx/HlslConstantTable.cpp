/*
 * Looks up shader constants by name and writes values into their registers through a ConstantSink.
 * SetFloat and SetVector pass through SetFloatArray, which lays out loose floats, while SetMatrix
 * arranges a matrix by the constant's class. The setters return false and write nothing when the
 * name is unknown or has no registers.
 */
#include "platform/d3dx/HlslConstantTable.h"

#include <algorithm>

namespace d3dx {

const HlslConstant* HlslConstantTable::Find(std::string_view name) const {
  for (const HlslConstant& c : constants_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

bool HlslConstantTable::SetFloat(ConstantSink& sink, std::string_view name, float value) const {
  return SetFloatArray(sink, name, &value, 1);
}

bool HlslConstantTable::SetVector(ConstantSink& sink, std::string_view name, const Vector4& value) const {
  const float v[4] = {value.x, value.y, value.z, value.w};
  return SetFloatArray(sink, name, v, 4);
}

bool HlslConstantTable::SetFloatArray(ConstantSink& sink, std::string_view name, const float* values,
                                      int count) const {
  const HlslConstant* c = Find(name);
  if (!c || c->registerCount <= 0) return false;
  // Scalars and vectors take one register per element (the rest of the
  // register stays 0); matrices are filled register by register.
  std::vector<float> regs(static_cast<size_t>(c->registerCount) * 4, 0.0f);
  if (c->cls == HlslConstantClass::Scalar || c->cls == HlslConstantClass::Vector) {
    int per = c->cls == HlslConstantClass::Scalar ? 1 : c->columns;
    for (int i = 0; i < count; ++i) {
      // For a float3 array `per` is 3, so value 4 goes to register 1, component 1. Values past the
      // last register are dropped.
      int reg = i / per, comp = i % per;
      if (reg >= c->registerCount) break;
      regs[static_cast<size_t>(reg) * 4 + comp] = values[i];
    }
  } else {
    for (int i = 0; i < count && i < c->registerCount * 4; ++i) regs[i] = values[i];
  }
  int used = c->registerCount;
  if (c->cls == HlslConstantClass::Scalar || c->cls == HlslConstantClass::Vector) {
    int per = c->cls == HlslConstantClass::Scalar ? 1 : c->columns;
    // Rounds up to whole registers: 4 floats for a float3 array give (4 + 2) / 3 = 2, and later
    // elements are not sent. A matrix is sent whole, with zeros after the given values.
    used = std::min(c->registerCount, (count + per - 1) / per);
  }
  if (used > 0) sink.SetFloatConstants(c->registerIndex, regs.data(), used);
  return true;
}

bool HlslConstantTable::SetMatrix(ConstantSink& sink, std::string_view name, const Matrix& m) const {
  const HlslConstant* c = Find(name);
  if (!c || c->registerCount <= 0) return false;
  float regs[16] = {};
  int count = 0;
  if (c->cls == HlslConstantClass::MatrixColumns) {
    // A float4x3 sends three registers, each a column of m; rows that the constant does not have
    // are filled with 0.
    count = std::min(c->columns, c->registerCount);
    for (int j = 0; j < count; ++j) {
      for (int i = 0; i < 4; ++i) regs[j * 4 + i] = i < c->rows ? m(i, j) : 0.0f;
    }
  } else if (c->cls == HlslConstantClass::MatrixRows) {
    count = std::min(c->rows, c->registerCount);
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < 4; ++j) regs[i * 4 + j] = j < c->columns ? m(i, j) : 0.0f;
    }
  } else {
    // a vector given a matrix: its first row
    count = 1;
    for (int j = 0; j < 4; ++j) regs[j] = m(0, j);
  }
  count = std::min(count, 4);
  sink.SetFloatConstants(c->registerIndex, regs, count);
  return true;
}

}  // namespace d3dx
