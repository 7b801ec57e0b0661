/*
 * Looks up the message for a numeric project error code in a constant table private to this file.
 */
#include "MVAStrings.h"

#include <iterator>

namespace loamgraft {

namespace {

struct ErrorText {
    std::int32_t code;
    // Must not be null, since the lookup builds a std::string from it.
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {-230, "The terrain is locked."},
    {-222, "Unknown block at offset: "},
    {-221, "Invalid string length at offset: "},
    {-220, "Bad string length at: "},
    {-204, "The PAK file is locked."},
    {-203, "The user didn't enter a password."},
    {-202, "The PAK file is different from the project file."},
    {-201, "Can't find a matching PAK file."},
    {-200, "Damaged project file."},
    {-9, "SCN file not found."},
    {-8, "Activity List not found."},
    {-7, "Error loading the TOY file."},
    {-6, "Error loading the Activity list."},
    {-5, "Error loading the SCN file."},
    {-4, "Error loading the TRN file."},
    {-3, "Error in the PAK file."},
};

}  // namespace

std::string ProjectErrorText(std::int32_t code)
{
    // The first match wins, so table order matters only if a code is repeated.
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    // Zero, positive codes and gaps such as -1 or -210 end here.
    return {};
}

}  // namespace loamgraft
