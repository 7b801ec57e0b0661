#pragma once

// A fresh folder for one test's files, removed with everything in it when the test ends.

#include <filesystem>
#include <string>
#include <vector>

#include "ByteWriter.h"

namespace loamgraft::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

    // The names of the files in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path FPath;
};

// A path as the program names files: UTF-8 on every platform.
std::string Utf8(const std::filesystem::path& path);

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// The shared test data folder (testdata/ beside the checkout), or an empty path when absent.
std::filesystem::path SharedTestData();

}  // namespace loamgraft::test
