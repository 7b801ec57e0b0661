// The file faults that Windows has and POSIX has not: a file another program holds open, as the
// track editor may keep the project it has loaded.

#include "platform/core/Errors.h"
#include "platform/core/Files.h"

#include "HeldFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::HeldFile;

TEST(FilesOnWindows, AFileAnotherProgramWritesCannotBeOpenedAndSaysSo)
{
    test::TempDir dir;
    const fs::path file = dir / "project.MVAproject";
    test::WriteFileBytes(file, {1, 2, 3});
    for (const HeldFile::Sharing sharing : {HeldFile::Sharing::Readers, HeldFile::Sharing::Nobody}) {
        SCOPED_TRACE(sharing == HeldFile::Sharing::Readers ? "others may read" : "nobody else may open it");
        const HeldFile held(file, sharing);
        EXPECT_EQ(FileOpen(file.string(), fmOpenRead), -1);
        try {
            ReadWholeFile(file.string());
            FAIL() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + file.string());
        }
    }
    // Once the other program lets go, the file reads as usual.
    EXPECT_EQ(ReadWholeFile(file.string()).size, 3);
}

TEST(FilesOnWindows, SavingOverAFileAnotherProgramHoldsOpenRaisesAndKeepsIt)
{
    test::TempDir dir;
    const fs::path file = dir / "project.MVAproject";
    test::WriteFileBytes(file, {1, 2, 3});
    {
        const HeldFile held(file, HeldFile::Sharing::Readers);
        const Bytes content(1000, 9);
        try {
            WriteFileReplacing(file.string(), content.data(), static_cast<std::int64_t>(content.size()));
            FAIL() << "no error";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + file.string());
        }
    }
    EXPECT_EQ(test::ReadFileBytes(file), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"project.MVAproject"});
}

}  // namespace
}  // namespace loamgraft
