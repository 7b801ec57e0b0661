/*
 * Reads expected pictures, a line of text followed by unpadded pixel rows, and lists a folder's
 * files by extension.
 */
#include "ExpectedPicture.h"

#include "TempDir.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace loamgraft::test {

ExpectedPicture ReadExpectedPicture(const std::filesystem::path& path)
{
    const Bytes bytes = ReadFileBytes(path);
    const auto newline = std::find(bytes.begin(), bytes.end(), '\n');
    const std::string line(bytes.begin(), newline);
    ExpectedPicture picture;
    if (line.rfind("INVALID ", 0) == 0) {
        picture.invalid = true;
        // The prefix is 8 characters long; what follows it on the line is the message, and later
        // bytes are ignored.
        picture.message = line.substr(8);
        return picture;
    }
    std::istringstream fields(line);
    // Without a newline there is no position after it, so this check must come before the step
    // past it.
    if (!(fields >> picture.width >> picture.height >> picture.bitsPerPixel) || newline == bytes.end())
        throw std::runtime_error("not an expected picture: " + path.string());
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * picture.bitsPerPixel / 8;
    auto at = newline + 1;
    // The exact match keeps the row slices below within the bytes read.
    if (static_cast<std::size_t>(bytes.end() - at) != rowBytes * picture.height)
        throw std::runtime_error("wrong number of pixel bytes in " + path.string());
    for (int y = 0; y < picture.height; ++y, at += static_cast<std::ptrdiff_t>(rowBytes))
        picture.rows.emplace_back(at, at + static_cast<std::ptrdiff_t>(rowBytes));
    return picture;
}

std::vector<std::filesystem::path> FilesWithExtension(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes it repeatable. The extension
    // includes its dot.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace loamgraft::test
