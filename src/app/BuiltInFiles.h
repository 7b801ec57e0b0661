#pragma once

// The files built into the program (the window's pictures), generated from src/app/pictures by
// the build.

#include <cstdint>
#include <span>
#include <string_view>

namespace loamgraft {

// The bytes of the built-in file `name` (without folder), or an empty span when the program
// holds no file of that name.
std::span<const std::uint8_t> BuiltInFile(std::string_view name);

}  // namespace loamgraft
