// What the command line says when it is used wrongly: the commands there are, the one given
// that is not, and the option whose value is wrong, each named once.

#include "CliRunner.h"
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

using test::Cli;

// How many times `needle` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& needle)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The commands --help lists under "Subcommands:".
std::vector<std::string> CommandsOfHelp()
{
    const auto help = Cli({"--help"});
    std::vector<std::string> commands;
    std::istringstream lines(help.out);
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == ':') {
            inside = line == "Subcommands:";
            continue;
        }
        if (inside && line.size() > 2 && line.rfind("  ", 0) == 0 && line[2] != ' ')
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return commands;
}

TEST(Usage, TheSummaryHasALineForEachCommand)
{
    const std::vector<std::string> commands = CommandsOfHelp();
    ASSERT_GE(commands.size(), 7u);
    const std::string summary = cli::UsageSummary();
    std::istringstream lines(summary);
    std::vector<std::string> named;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0)
            named.push_back(line.substr(2, line.find(' ', 2) - 2));
        // Within the 80 columns of a Windows console, which the tool fills when started from
        // Explorer.
        EXPECT_LT(line.size(), 80u) << line;
    }
    EXPECT_EQ(named, commands) << summary;
}

TEST(Usage, NoCommandAnUnknownOneAndAWrongValueAreTold)
{
    const std::string summary = cli::UsageSummary();
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;  // the message, as the program says it
        bool withSummary;       // the commands follow it
        std::string name;       // said exactly once ("" for none)
    };
    const Case cases[] = {
        {{}, "loamgraft-cli: no command given", true, ""},
        {{"convert", "a.MVAproject", "b.tga"}, "loamgraft-cli: unknown command \"convert\"", true, "convert"},
        {{"Info", "a.MVAproject"}, "loamgraft-cli: unknown command \"Info\"", true, "Info"},
        {{"--json", "info", "a.MVAproject"},
         "loamgraft-cli: \"--json\" is no command; a command comes first, its options after it",
         true,
         "--json"},
        {{"inject", "p.MVAproject", "m.png", "-o", "out.MVAproject", "--crop", "0,0"},
         "loamgraft-cli: --crop takes X,Y,SIZE in samples, for example 0,0,1025 (SIZE from 2, X + SIZE and Y + SIZE at "
         "most 65535)",
         false,
         "--crop"},
        {{"heightmap", "m.png", "-o", "out.tga", "--range", "5:1"},
         "loamgraft-cli: --range LOW:HIGH needs LOW below HIGH",
         false,
         "--range"},
        {{"heightmap", "m.png", "-o", "out.tga", "--filter", "sinc"}, "", false, "--filter"},
        {{"info"}, "loamgraft-cli: PROJECT is required", false, "PROJECT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(no arguments)" : c.args.front() + " ... " + c.args.back());
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        const std::string firstLine = r.err.substr(0, r.err.find('\n'));
        if (!c.firstLine.empty()) {
            EXPECT_EQ(firstLine, c.firstLine);
        }
        if (c.withSummary) {
            EXPECT_EQ(r.err, firstLine + "\n" + summary);
        } else {
            // A command's mistake points at that command's help.
            EXPECT_NE(r.err.find("\nRun 'loamgraft-cli " + c.args.front() + " --help' for usage.\n"), std::string::npos)
                << r.err;
        }
        if (!c.name.empty()) {
            EXPECT_EQ(Count(firstLine, c.name), 1u) << firstLine;
        }
    }
}

}  // namespace
}  // namespace loamgraft
