// loamgraft-cli: the window's work for scripts and batch jobs. The program's entry, which
// differs between the platforms, is in MainPosix.cpp and MainWin32.cpp.

#include "Cli.h"
#include "Commands.h"
#include "Streams.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/ScopeExit.h"
#include "strings/Version.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <sstream>
#include <vector>

namespace {

constexpr char kDescription[] =
    "Loamgraft writes the heights of a height map (a 257 x 257 Targa file as POV-Ray renders it, or a height "
    "field of any size from another tool: PNG, TIFF, RAW, PGM, PFM, SRTM .hgt, ESRI ASCII grid, fitted onto the "
    "map's 257 x 257 samples) into the terrain displacement map of a track project (*.MVAproject), copying every "
    "other byte unchanged. "
    "On any failure nothing is written. Exit status: 0 success, 1 failure, 2 usage error.";

int Fail(const std::string& message)
{
    std::cerr << "loamgraft-cli: " << message << '\n';
    return 1;
}

}  // namespace

int loamgraft::cli::RunCli(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());

    CLI::App app{kDescription, "loamgraft-cli"};
    // CLI11 ends the text with a line feed of its own.
    std::string version = loamgraft::VersionText("loamgraft-cli");
    version.pop_back();
    app.set_version_flag("--version", version);
    app.require_subcommand(1);
    // The same command line means the same on every platform: on Windows, too, an argument
    // such as /Users/x/track.MVAproject is a file name, not an option.
    app.allow_windows_style_options(false);
    app.fallthrough(false);
    loamgraft::cli::AddInfoCommand(app);
    loamgraft::cli::AddInjectCommand(app);
    loamgraft::cli::AddExtractCommand(app);
    loamgraft::cli::AddHeightmapCommand(app);
    loamgraft::cli::AddProbeCommand(app);
    loamgraft::cli::AddPreviewCommand(app);
    loamgraft::cli::AddDecodeCommand(app);

    try {
        app.parse(argc, argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "loamgraft-cli: " << e.what() << "\nRun 'loamgraft-cli --help' for usage.\n";
        return 2;
    } catch (const loamgraft::cli::Failure& e) {
        return Fail(e.what());
    } catch (const loamgraft::Exception& e) {
        return Fail(e.Message());
    } catch (const std::bad_alloc&) {
        return Fail(loamgraft::EOutOfMemory().Message());
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    return 0;
}

loamgraft::cli::CliRun loamgraft::cli::RunCliInMemory(const std::vector<std::string>& arguments,
                                                      const std::string& input)
{
    std::ostringstream out;
    std::ostringstream err;
    const MemoryStandardStreams streams(input);
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    const loamgraft::ScopeExit restore([&] {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    });
    CliRun run;
    run.status = RunCli(arguments);
    run.out = out.str();
    run.err = err.str();
    return run;
}
