// What installing the program gives the desktop: a menu entry that opens track projects given
// to it, and the projects' file type, so that file managers offer the program for them.

#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace loamgraft {
namespace {

std::string TextOf(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of `key` in a desktop entry, or "".
std::string EntryValue(const std::string& entry, const std::string& key)
{
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

TEST(DesktopEntry, InstallingDeclaresTheProjectTypeAndOpensProjectsGivenToTheProgram)
{
    const test::TempDir prefix;
    const test::ProcessResult installed =
        test::RunProcess({LOAMGRAFT_CMAKE, "--install", LOAMGRAFT_BUILD_DIR, "--prefix", prefix.Path().string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    const std::filesystem::path share = prefix.Path() / "share";

    const std::string entry = TextOf(share / "applications" / "loamgraft.desktop");
    EXPECT_EQ(EntryValue(entry, "MimeType"), "application/x-mvaproject;");
    // One file, handed on the command line.
    EXPECT_EQ(EntryValue(entry, "Exec"), "loamgraft %f");

    EXPECT_TRUE(std::filesystem::exists(share / "mime" / "packages" / "loamgraft.xml"));
    // The desktop's own tool read the type; its glob ignores the letters' case.
    const std::string globs = TextOf(share / "mime" / "globs2");
    EXPECT_NE(globs.find(":application/x-mvaproject:*.mvaproject"), std::string::npos) << globs;
    EXPECT_TRUE(std::filesystem::exists(share / "mime" / "application" / "x-mvaproject.xml"));
}

}  // namespace
}  // namespace loamgraft
