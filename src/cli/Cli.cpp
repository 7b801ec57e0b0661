// loamgraft-cli: the window's work for scripts and batch jobs. The program's entry, which
// differs between the platforms, is in MainPosix.cpp and MainWin32.cpp.

#include "Cli.h"
#include "Commands.h"
#include "Streams.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/ScopeExit.h"
#include "strings/Version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

namespace {

constexpr char kDescription[] =
    "Loamgraft writes the heights of a height map (a 257 x 257 Targa file as POV-Ray renders it, or a height "
    "field of any size from another tool: grey Targa, PNG, TIFF, RAW, PGM, PFM, SRTM .hgt, ESRI ASCII grid, grey BMP, "
    "fitted onto the "
    "map's 257 x 257 samples) into the terrain displacement map of a track project (*.MVAproject), copying every "
    "other byte unchanged. "
    "On any failure nothing is written. Exit status: 0 success, 1 failure, 2 usage error.";

// What each command takes and does, one line each, for the usage summary; in the order of --help.
// A line stays within 79 columns, so that a console 80 wide shows it whole.
struct CommandLine {
    // Must equal the name the command is registered under, since SummaryOf joins the two by it.
    const char* name;
    const char* arguments;
    const char* summary;
};
// A registered command without an entry here is still listed, by its bare name and its CLI11
// description; an entry whose command is not registered is not shown.
constexpr CommandLine kCommandLines[] = {
    {"info", "PROJECT", "what a project file holds"},
    {"inject", "PROJECT HEIGHTMAP -o OUTPUT", "write a height map into a project"},
    {"extract", "PROJECT -o MAP.tga", "write a project's map as a Targa file"},
    {"heightmap", "HEIGHTFIELD -o MAP.tga", "turn a height field into a Targa file"},
    {"probe", "FILE", "what a height map holds"},
    {"preview", "PROJECT|HEIGHTMAP -o OUT.png", "a shaded relief of terrain heights"},
    {"decode", "IMAGE.tga -o OUT.bmp", "decode a Targa image as the window does"},
};

int Fail(const std::string& message)
{
    std::cerr << "loamgraft-cli: " << message << '\n';
    return 1;
}

// RunCli and UsageSummary both register through here, so both know the same commands; the order of
// the calls is the order of the lines in SummaryOf.
void AddCommands(CLI::App& app)
{
    loamgraft::cli::AddInfoCommand(app);
    loamgraft::cli::AddInjectCommand(app);
    loamgraft::cli::AddExtractCommand(app);
    loamgraft::cli::AddHeightmapCommand(app);
    loamgraft::cli::AddProbeCommand(app);
    loamgraft::cli::AddPreviewCommand(app);
    loamgraft::cli::AddDecodeCommand(app);
}

// Gathers the lines first, because the padding needs the widest synopsis. With the table above
// that is preview's 36 characters, so summaries start after 2 + 36 + 2 = 40 columns, and the 39
// characters of decode's summary end exactly at column 79.
std::string SummaryOf(CLI::App& app)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t width = 0;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
        const std::string& name = command->get_name();
        std::pair<std::string, std::string> line{name, command->get_description()};
        for (const CommandLine& known : kCommandLines) {
            if (name == known.name)
                line = {name + " " + known.arguments, known.summary};
        }
        width = std::max(width, line.first.size());
        lines.push_back(std::move(line));
    }
    std::string text = "Usage: loamgraft-cli COMMAND ARGUMENTS [OPTIONS]\n";
    for (const auto& [synopsis, summary] : lines)
        text += "  " + synopsis + std::string(width - synopsis.size() + 2, ' ') + summary + "\n";
    text += "'loamgraft-cli COMMAND --help' tells a command's options.\n";
    return text;
}

}  // namespace

std::string loamgraft::cli::NamedOnce(const std::string& message)
{
    // "--crop: --crop takes X,Y,SIZE" is cut at the first ": " into "--crop" and "--crop takes
    // X,Y,SIZE", and the second part is returned. A message that does not start with a dash, or
    // has no ": ", names no option in front and passes unchanged.
    const std::size_t colon = message.find(": ");
    if (message.rfind("-", 0) != 0 || colon == std::string::npos)
        return message;
    const std::string name = message.substr(0, colon);
    const std::string rest = message.substr(colon + 2);
    if (rest.rfind(name, 0) != 0)
        return message;
    // The name must end where the match ends: for "--raw: --raw-size ..." the next character is
    // '-', so the prefix stays. A rest that is the name alone counts as ended, by way of the
    // space.
    const char after = rest.size() > name.size() ? rest[name.size()] : ' ';
    const bool nameEnds = !(std::isalnum(static_cast<unsigned char>(after)) || after == '-' || after == '_');
    return nameEnds ? rest : message;
}

std::string loamgraft::cli::UsageSummary()
{
    CLI::App app{kDescription, "loamgraft-cli"};
    AddCommands(app);
    return SummaryOf(app);
}

int loamgraft::cli::RunCli(const std::vector<std::string>& arguments)
{
    // The pointers borrow from the strings in `arguments`, which therefore must not change until
    // parsing is over. The closing null is not counted in argc, as in main's argv.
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
    // CLI11 commands take over this setting and the one above when they are added, so both must
    // come before AddCommands. Without fallthrough, an option the command does not know is an
    // error instead of being tried on the application.
    app.fallthrough(false);
    AddCommands(app);

    // With no command, or one that does not exist, what there is: a line for each command.
    if (arguments.size() < 2) {
        std::cerr << "loamgraft-cli: no command given\n" << SummaryOf(app);
        return 2;
    }
    const std::string& first = arguments[1];
    const auto commands = app.get_subcommands([](CLI::App*) { return true; });
    const bool known = std::any_of(commands.begin(), commands.end(),
                                   [&first](const CLI::App* command) { return command->check_name(first); });
    if (first.rfind("-", 0) != 0 && !known) {
        std::cerr << "loamgraft-cli: unknown command \"" << first << "\"\n" << SummaryOf(app);
        return 2;
    }
    // Before the command only --help and --version are taken; the command's options follow it.
    if (first.rfind("-", 0) == 0 && first != "-h" && first != "--help" && first != "--version") {
        std::cerr << "loamgraft-cli: \"" << first << "\" is no command; a command comes first, its options after it\n"
                  << SummaryOf(app);
        return 2;
    }

    try {
        // The command's callback runs inside parse, so its failures reach the handlers below along
        // with the parser's. CLI11's calls for help and version are themselves ParseErrors and
        // must be caught before it, or --help would end with status 2.
        app.parse(argc, argv.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // The help to read is the command's own, where a command was given.
        const auto given = app.get_subcommands();
        const std::string help =
            given.empty() ? "loamgraft-cli --help" : "loamgraft-cli " + given.front()->get_name() + " --help";
        std::cerr << "loamgraft-cli: " << NamedOnce(e.what()) << "\nRun '" << help << "' for usage.\n";
        return 2;
    } catch (const loamgraft::cli::Failure& e) {
        return Fail(e.what());
    } catch (const loamgraft::EBadInput& e) {
        return Fail(e.Message());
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
    // The buffers are declared first so that they are destroyed last: `restore` puts the old ones
    // back before these go, also when RunCli throws. std::cout and std::cerr belong to the whole
    // process, so two such runs must not overlap.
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
