#pragma once

// The input of the command-line fuzz target, shared with the seed writer:
//   the arguments after the program's name, each ended by a NUL byte, an empty one ending them;
//   files, each a byte naming it (kCliFileNames, modulo their count), its length in three bytes
//   (little-endian, cut to what is left) and its bytes, a name byte of 0xFF ending them;
//   the rest: standard input.
// The files are written into the target's scratch folder, where the commands run, so that the
// arguments name them as they stand.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace loamgraft::fuzz::cli {

// Names whose extensions lead the commands to each reader.
inline const char* const kCliFileNames[] = {
    "p.MVAproject", "q.MVAproject", "map.tga", "map.png", "map.tif", "map.r16", "map.r32", "map.raw", "map.hgt",
    "map.pgm",      "map.pfm",      "map.asc", "map.bmp", "map.exr", "map.ter", "map.hf2", "map.hfz", "map",
};
inline constexpr std::size_t kCliFileCount = sizeof kCliFileNames / sizeof kCliFileNames[0];
inline constexpr std::uint8_t kEndOfFiles = 0xFF;

struct CliInput {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::string standardInput;
};

inline CliInput ParseCliInput(const std::uint8_t* data, std::size_t size)
{
    CliInput input;
    std::size_t at = 0;
    while (at < size) {
        std::string argument;
        while (at < size && data[at] != 0)
            argument.push_back(static_cast<char>(data[at++]));
        ++at;
        if (argument.empty())
            break;
        input.arguments.push_back(argument);
    }
    while (at < size && data[at] != kEndOfFiles) {
        const std::string name = kCliFileNames[data[at++] % kCliFileCount];
        std::size_t length = 0;
        for (int i = 0; i < 3; ++i)
            length |= static_cast<std::size_t>(at < size ? data[at++] : 0) << (8 * i);
        length = std::min(length, size - std::min(at, size));
        input.files.emplace_back(name, std::string(reinterpret_cast<const char*>(data) + at, length));
        at += length;
    }
    if (at < size)
        input.standardInput.assign(reinterpret_cast<const char*>(data) + at + 1, size - at - 1);
    return input;
}

inline std::vector<std::uint8_t> CliInputBytes(const CliInput& input)
{
    std::vector<std::uint8_t> bytes;
    for (const std::string& argument : input.arguments) {
        bytes.insert(bytes.end(), argument.begin(), argument.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    for (const auto& [name, content] : input.files) {
        std::size_t index = 0;
        while (index < kCliFileCount && name != kCliFileNames[index])
            ++index;
        bytes.push_back(static_cast<std::uint8_t>(index));
        for (int i = 0; i < 3; ++i)
            bytes.push_back(static_cast<std::uint8_t>(content.size() >> (8 * i)));
        bytes.insert(bytes.end(), content.begin(), content.end());
    }
    bytes.push_back(kEndOfFiles);
    bytes.insert(bytes.end(), input.standardInput.begin(), input.standardInput.end());
    return bytes;
}

}  // namespace loamgraft::fuzz::cli
