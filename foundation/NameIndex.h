#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// A hash map from a text key that is asked with a string_view, so that a
// look-up builds no string (a name normalised into a stack buffer, a piece
// of a longer text).
struct NameIndexHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class Value>
using NameIndex = std::unordered_map<std::string, Value, NameIndexHash, std::equal_to<>>;
