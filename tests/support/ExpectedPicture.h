#pragma once

// The expected decodings of the shared Targa corpus: NAME.mode2 beside NAME.tga holds a line
// "WIDTH HEIGHT BPP" and the rows from the top, WIDTH * BPP / 8 bytes each without padding; or,
// for a file the decoder rejects, the line "INVALID MESSAGE".

#include "ByteWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace loamgraft::test {

struct ExpectedPicture {
    bool invalid = false;
    std::string message;  // of an invalid file
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<Bytes> rows;  // top first
};

// Raises std::runtime_error for a file that is not in that form.
ExpectedPicture ReadExpectedPicture(const std::filesystem::path& path);

// The files of a folder with the extension (".tga"), sorted by name.
std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder,
                                                      const std::string& extension);

}  // namespace loamgraft::test
