#pragma once

// The system's fixed texts, byte for byte, in one place.

#include <cstdint>
#include <string>

namespace loamgraft {

// The message of a project error code; codes the table does not list give the empty text.
std::string ProjectErrorText(std::int32_t code);

inline constexpr char kProgramTitle[] = "Loamgraft";
inline constexpr char kInvalidTgaText[] = "Invalid TGA file!";
inline constexpr char kWrongSizeText[] = "The displacement map isn't 257x257.";
inline constexpr char kWrongSizeCaption[] = "Wrong size map";
inline constexpr char kMapNotFoundText[] = "Couldn't find the Track Displacement map in the Project";
inline constexpr char kInjectionErrorCaption[] = "Injection error";
inline constexpr char kAlphaErrorText[] = "Alpha Error: ";
inline constexpr char kAlphaErrorCaption[] = "Error";

}  // namespace loamgraft
