/*
 * Gives a test its own folder under the system's temporary directory for as long as a TempDir
 * lives, along with helpers that turn paths into text and move whole files in and out as bytes.
 */
#include "TempDir.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace loamgraft::test {

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("loamgraft-test-" + std::to_string(random()));
        // create_directory returns false when the name is already taken, so the object only
        // adopts, and later deletes, a folder it made itself. Other failures throw at once instead
        // of using up the attempts.
        if (fs::create_directory(candidate)) {
            FPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    // The overloads that take an error code report failures there, so nothing is thrown out of the
    // destructor.
    std::error_code ignored;
    // A test may have taken away write permission; give it back so the folder can go.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FPath, ignored);
}

std::vector<std::string> TempDir::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FPath))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Utf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

Bytes ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

fs::path SharedTestData()
{
#ifdef LOAMGRAFT_SHARED_DIR
    const fs::path folder = fs::path(LOAMGRAFT_SHARED_DIR) / "testdata";
    std::error_code ec;
    // With an error code, a folder that is absent gives false and falls through to the empty path.
    if (fs::is_directory(folder, ec))
        return folder;
#endif
    return {};
}

}  // namespace loamgraft::test
