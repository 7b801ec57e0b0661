// loamgraft-cli in this process: an argument vector, input files and standard input made from
// the bytes (CliInput.h), every command and option, standard output and error kept in memory.
// The commands run in a scratch folder of their own; no argument may name anything outside it.
// What must hold: no crash, an exit status of 0, 1 or 2, and on any failure nothing written: the
// folder holds the input files as they were, and nothing else.

#include "CliInput.h"
#include "FuzzSupport.h"
#include "cli/Cli.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Arguments stay inside the scratch folder: no separator of folders, no way up.
std::string Confined(std::string argument)
{
    for (char& c : argument)
        if (c == '/' || c == '\\')
            c = '_';
    for (std::size_t at; (at = argument.find("..")) != std::string::npos;)
        argument[at] = '_';
    return argument.substr(0, 256);
}

std::map<std::string, std::string> FolderContent(const fs::path& folder)
{
    std::map<std::string, std::string> content;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::vector<std::uint8_t> bytes = loamgraft::fuzz::ReadBack(entry.path().string());
        content[entry.path().filename().string()] = std::string(bytes.begin(), bytes.end());
    }
    return content;
}

const fs::path& Folder()
{
    static const fs::path folder = loamgraft::fuzz::ScratchPath("cli");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > loamgraft::fuzz::kMaxInput)
        return -1;
    const loamgraft::fuzz::cli::CliInput input = loamgraft::fuzz::cli::ParseCliInput(data, size);
    if (input.arguments.size() > 32)
        return -1;
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : input.files) {
        std::ofstream(Folder() / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        files[name] = bytes;
    }
    std::vector<std::string> arguments{"loamgraft-cli"};
    for (const std::string& argument : input.arguments)
        arguments.push_back(Confined(argument));

    // Relative names are the scratch folder's while the command runs.
    const int home = open(".", O_RDONLY | O_DIRECTORY);
    if (home < 0 || chdir(Folder().c_str()) != 0)
        std::abort();
    const loamgraft::cli::CliRun run = loamgraft::cli::RunCliInMemory(arguments, input.standardInput);
    if (fchdir(home) != 0)
        std::abort();
    close(home);

    if (run.status < 0 || run.status > 2) {
        std::fprintf(stderr, "cli fuzz: exit status %d\n", run.status);
        std::abort();
    }
    if (run.status != 0 && FolderContent(Folder()) != files) {
        std::fprintf(stderr, "cli fuzz: a failed command (status %d) changed its folder:\n%s", run.status,
                     run.err.c_str());
        std::abort();
    }
    return 0;
}
