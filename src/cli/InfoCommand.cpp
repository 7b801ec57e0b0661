#include "Commands.h"
#include "ProjectInfo.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace loamgraft::cli {

void AddInfoCommand(CLI::App& app)
{
    struct Options {
        std::string project;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* info =
        app.add_subcommand("info", "Show what a project file holds: level name, texts, blocks found, load fault");
    info->add_flag("--json", options->json,
                   "Print one JSON object instead of a summary; its texts are read as windows-1252, on every system");
    info->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")
        ->required();
    info->callback([options] {
        TMemoryStream data;
        const auto project = ReadProject(options->project, data);
        const MapOffsets maps = FindMapOffsets(*project, data);
        // Any file can be read as a project, which then simply holds nothing; say so, as the
        // window refuses such a file, while the summary still shows what was read.
        if (project->FSeenBlocks == 0)
            WarnUser(project->FFileName + kNoProjectBlockText);
        if (options->json)
            std::cout
                << ProjectInfoJson(*project, maps).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n';
        else
            std::cout << ProjectSummary(*project, maps);
    });
}

}  // namespace loamgraft::cli
