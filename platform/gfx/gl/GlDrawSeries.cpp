// Draw series: indexed draws that differ in nothing but the vertex
// program's constants and the world transform (a background's cells, a
// hundred and more a frame) go to the driver as one multi-draw, each draw
// reading its own registers from a block by its index in the multi-draw.
// The driver's work for each draw call (its checks, the constants' upload)
// is then paid once for the run.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlResources.h"
#include "platform/gfx/gl/SeriesVertexSource.h"

namespace gfx::gl {

static_assert(std::is_trivially_copyable_v<DeviceState>, "the series compares and copies the state as bytes");

namespace {

// The state's bytes a draw of the series may change: the world transform
// (which a program of two translated shaders does not read) and the
// vertex program's float registers (which the series gives each draw).
bool SameBesidesConstants(const DeviceState& a, const DeviceState& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  const size_t world = offsetof(DeviceState, world), view = offsetof(DeviceState, view);
  const size_t constants = offsetof(DeviceState, vsConst), after = offsetof(DeviceState, psConst);
  return std::memcmp(x, y, world) == 0 && std::memcmp(x + view, y + view, constants - view) == 0 &&
         std::memcmp(x + after, y + after, sizeof(DeviceState) - after) == 0;
}

}  // namespace

void GlDevice::BeginDrawSeries() {
  FlushSeries();
  series_.open = seriesSupported_;
}

void GlDevice::EndDrawSeries() {
  FlushSeries();
  series_.open = false;
}

void GlDevice::SeriesBindings(decltype(Series::bindings)& out) const {
  size_t i = 0;
  for (uint32_t t = 0; t < kMaxSamplers; ++t) out[i++] = textures_[t];
  for (uint32_t t = 0; t < kMaxStreams; ++t) {
    out[i++] = streams_[t];
    out[i++] = reinterpret_cast<const void*>(uintptr_t(streamOffset_[t]) << 32 | streamStride_[t]);
  }
  out[i++] = indices_;
  out[i++] = vertexShader_;
  out[i++] = pixelShader_;
  out[i++] = declaration_;
  out[i++] = renderTarget_;
  out[i++] = depth_;
}

bool GlDevice::CanStartSeries() const {
  return series_.open && program_ && !program_->readsFixed && vertexShader_ && pixelShader_ &&
         program_->kvc >= 0 && vertexShader_->Code().glsl.find("uniform vec4 kvc[256];\n") != std::string::npos;
}

bool GlDevice::JoinsSeries(GLenum mode, bool wide) const {
  if (series_.counts.empty() || mode != series_.mode || wide != series_.wide || (dirty_ & kDirtyFramebuffer))
    return false;
  if (!SameBesidesConstants(*series_.state, state_)) return false;
  decltype(Series::bindings) now;
  SeriesBindings(now);
  return now == series_.bindings;
}

void GlDevice::HoldInSeries(GLenum mode, bool wide, uint32_t count, uint32_t startIndex, int32_t baseVertex) {
  if (series_.counts.empty()) {
    series_.mode = mode;
    series_.wide = wide;
    series_.program = program_;
    series_.vertexShader = vertexShader_->shader();
    series_.pixelShader = pixelShader_->shader();
    const d3dx::ShaderProgram& code = vertexShader_->Code();
    series_.source = &code.glsl;
    series_.reads.clear();
    for (uint16_t r = 0; r < 256; ++r)
      if (code.relativeConstants || code.constantsRead.test(r)) series_.reads.push_back(r);
    if (!series_.state) series_.state = std::make_unique<DeviceState>();
    std::memcpy(series_.state.get(), &state_, sizeof state_);
    SeriesBindings(series_.bindings);
    const uint32_t* rs = state_.renderStates;
    auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
    series_.seeThrough = depth_ && R(RenderState::ZEnable) && R(RenderState::ZWriteEnable) &&
                         (R(RenderState::AlphaBlendEnable) || (R(RenderState::ColorWriteEnable) & 0xFu) != 0xFu);
    series_.constants.clear();
  } else if (series_.seeThrough) {
    // As the draw's own preparation would have counted it.
    ++seeThrough_;
  }
  for (uint16_t r : series_.reads) series_.constants.insert(series_.constants.end(), state_.vsConst[r], state_.vsConst[r] + 4);
  series_.counts.push_back(static_cast<GLsizei>(count));
  series_.offsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * (wide ? 4 : 2)));
  series_.bases.push_back(baseVertex);
}

GLuint GlDevice::SeriesShader(const std::array<int16_t, 256>& slots, int rowVectors) {
  std::string key(reinterpret_cast<const char*>(slots.data()), sizeof slots);
  key += std::to_string(rowVectors);
  auto found = seriesShaders_.find({series_.vertexShader, key});
  if (found != seriesShaders_.end()) return found->second;
  GLuint shader = 0;
  const std::string source = SeriesVertexSource(*series_.source, slots, rowVectors, seriesBlockVectors_);
  if (!source.empty()) shader = CompileShader(GL_VERTEX_SHADER, source, "series vertex shader");
  seriesShaders_[{series_.vertexShader, key}] = shader;
  return shader;
}

void GlDevice::RunSeriesOneByOne() {
  Api& gl = GL();
  const GLenum type = series_.wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  float registers[kVertexShaderConstants][4];
  std::memcpy(registers, series_.state->vsConst, sizeof registers);
  const size_t n = series_.counts.size(), row = series_.reads.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) {
      for (size_t k = 0; k < row; ++k) std::memcpy(registers[series_.reads[k]], &series_.constants[(i * row + k) * 4], 16);
      gl.Uniform4fv(series_.program->kvc, kVertexShaderConstants, registers[0]);
    }
    gl.DrawElementsBaseVertex(series_.mode, series_.counts[i], type, series_.offsets[i], series_.bases[i]);
  }
  // The program's registers are those of the last draw now.
  series_.program->vsSerial = 0;
}

void GlDevice::RunSeries() {
  series_.running = true;
  Api& gl = GL();
  const size_t n = series_.counts.size(), row = series_.reads.size();
  const GLenum type = series_.wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // Whether any register the program reads differs from the first draw's.
  bool varies = false;
  for (size_t i = 1; i < n && !varies; ++i)
    varies = std::memcmp(&series_.constants[i * row * 4], &series_.constants[0], row * 16) != 0;
  // A row holds every register the program reads, whether or not it
  // changes in this run: one series program a vertex program, made at the
  // first run (a level's warm-up draws its first frame), never a new one
  // later when another run happens to change other registers.
  std::array<int16_t, 256> slots;
  slots.fill(-1);
  for (size_t k = 0; k < row; ++k) slots[series_.reads[k]] = static_cast<int16_t>(k);
  const int rowVectors = static_cast<int>(row);
  if (n == 1 || !varies) {
    // The first draw's registers are the program's: one call for them all.
    if (n == 1) {
      gl.DrawElementsBaseVertex(series_.mode, series_.counts[0], type, series_.offsets[0], series_.bases[0]);
    } else {
      gl.MultiDrawElementsBaseVertex(series_.mode, series_.counts.data(), type, series_.offsets.data(),
                                     static_cast<GLsizei>(n), series_.bases.data());
    }
  } else {
    Program* base = series_.program;
    Program* current = program_;
    const GLuint shader = rowVectors <= seriesBlockVectors_ ? SeriesShader(slots, rowVectors) : 0;
    Program* series = shader ? FindProgram(shader, series_.pixelShader) : nullptr;
    program_ = current;
    if (!series) {
      gl.UseProgram(base->name);
      RunSeriesOneByOne();
    } else {
      series->ps1x = base->ps1x;
      series->pointSize = base->pointSize;
      const GLuint block = gl.GetUniformBlockIndex(series->name, "KelvoSeries");
      if (block != GL_INVALID_INDEX) gl.UniformBlockBinding(series->name, block, kSeriesBinding);
      gl.UseProgram(series->name);
      // Its uniforms as the first draw's program had them: the device's
      // values then, with the first draw's registers.
      auto now = std::make_unique<DeviceState>();
      std::memcpy(now.get(), &state_, sizeof state_);
      std::memcpy(&state_, series_.state.get(), sizeof state_);
      series->vsSerial = series->psSerial = series->paramSerial = series->clipSerial = 0;
      program_ = series;
      ApplyShaderUniforms();
      program_ = current;
      std::memcpy(&state_, now.get(), sizeof state_);
      // Made from the first draw's values, not the device's serials.
      series->vsSerial = series->psSerial = series->paramSerial = series->clipSerial = 0;
      const size_t perCall = static_cast<size_t>(seriesBlockVectors_ / rowVectors);
      std::vector<float> blockData(static_cast<size_t>(seriesBlockVectors_) * 4, 0.0f);
      for (size_t first = 0; first < n; first += perCall) {
        const size_t m = std::min(perCall, n - first);
        // The rows are the draws' registers as held, in the program's order.
        std::memcpy(blockData.data(), &series_.constants[first * row * 4], m * row * 16);
        const uint32_t bytes = static_cast<uint32_t>(blockData.size() * sizeof(float));
        const uint32_t at = ringFixed_.Write(blockData.data(), bytes);
        gl.BindBufferRange(GL_UNIFORM_BUFFER, kSeriesBinding, ringFixed_.buffer(), at, bytes);
        gl.MultiDrawElementsBaseVertex(series_.mode, series_.counts.data() + first, type, series_.offsets.data() + first,
                                       static_cast<GLsizei>(m), series_.bases.data() + first);
      }
      gl.UseProgram(base->name);
    }
  }
  series_.counts.clear();
  series_.offsets.clear();
  series_.bases.clear();
  series_.constants.clear();
  series_.running = false;
}

}  // namespace gfx::gl
