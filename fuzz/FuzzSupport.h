#pragma once

// What the fuzz targets share: a lower block limit, and a file that holds the current input for
// the code that reads files by name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace loamgraft::fuzz {

// Inputs beyond this size only slow the search down without reaching new code.
inline constexpr std::size_t kMaxInput = 1 << 21;

// Lowers the platform's block limit to 16 MiB, well inside the fuzzer's own memory limits: a
// declared size the product accepts must never look like a fault to the fuzzer.
void LimitMemory();

// A path of this process's own for scratch files and folders (in memory where the system
// allows), named `name`.
std::string ScratchPath(const char* name);

// Writes the bytes to this process's scratch file (in memory where the system allows) and
// returns its path.
std::string WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* name = "input");

// The whole content of a file the code under test wrote; empty when there is none.
std::vector<std::uint8_t> ReadBack(const std::string& path);

// Whether `a` and `b` (`size` bytes each) differ only inside one stretch of at most `span`
// bytes: a saved project against its input, where only one map may have changed.
bool DiffersWithin(const std::uint8_t* a, const std::uint8_t* b, std::size_t size, std::size_t span);

}  // namespace loamgraft::fuzz
