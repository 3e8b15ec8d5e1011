#pragma once
// The translation of a shader program as the engine ships it, for telling
// whether a loaded shader is that program (its own translation is the
// same text). Empty when the source does not assemble.
#include <string>

#include "platform/d3dx/ShaderProgram.h"

namespace gfx {
class Device;
}

std::string ShippedProgramTranslation(const char* source, const char* name);

// Whether a loaded program of that stage is the shipped one whose
// translation is given (never for an empty translation).
bool IsShippedProgram(const d3dx::ShaderProgram& program, d3dx::ShaderStage stage, const std::string& translation);

// Whether the program the device has bound for that stage is the shipped
// one whose translation is given.
bool BoundProgramIsShipped(gfx::Device& device, d3dx::ShaderStage stage, const std::string& translation);
