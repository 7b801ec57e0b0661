// Program start: the application object, its title, the main window, and the event loop until
// that window closes. A project and a height map named on the command line (as a file manager's
// "Open with" names them) are opened once the window shows, as its steps open them.

#include "main.h"
#include "cli/WindowCommandLine.h"
#include "platform/ui/Application.h"
#include "platform/ui/PlatformBackend.h"
#include "strings/MVAStrings.h"
#include "strings/Version.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: loamgraft [PROJECT [HEIGHTMAP]] [OPTIONS]\n"
    "\n"
    "Opens the window that writes a 257x257 height map into a track project.\n"
    "PROJECT (*.MVAproject) is opened as the Project step opens it; HEIGHTMAP (a Targa\n"
    "file, or a height field: PNG, TIFF, RAW .r16/.raw/.r32/.f32, PGM, PFM, SRTM .hgt,\n"
    "ESRI ASCII grid .asc, OpenEXR, Terragen .ter, HF2/HFZ) as the POVray step does,\n"
    "if the project opened cleanly.\n"
    "The steps that follow are the window's. A height field is read and fitted as\n"
    "loamgraft-cli inject reads and fits it with the same options, and Save writes what\n"
    "inject writes with them:\n"
    "  loamgraft track.MVAproject terrain.tif --flip --range=-20:1500 --crop X,Y,SIZE\n"
    "A height field that is not square opens with its largest centred square.\n"
    "\n"
    "--version shows the version, the copyright and the licence.\n"
    "\n";

// Whether one of the options `names` stands before any "--".
bool AsksFor(int argc, char** argv, std::initializer_list<const char*> names)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* name : names)
            if (std::strcmp(argv[i], name) == 0)
                return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace loamgraft;
    // Before the window system, which needs a display.
    if (AsksFor(argc, argv, {"--help", "-h"})) {
        ShowStartupText("", kUsage + cli::WindowOptionsHelp(), kProgramTitle);
        return 0;
    }
    if (AsksFor(argc, argv, {"--version"})) {
        ShowStartupText("", VersionText("loamgraft"), kProgramTitle);
        return 0;
    }
    const std::unique_ptr<Backend> backend = CreatePlatformBackend(argc, argv);
    TApplication application(*backend, argc, argv);
    const cli::WindowCommandLine line =
        cli::ParseWindowCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (!line.complaints.empty()) {
        ShowStartupText(line.complaints, kUsage + cli::WindowOptionsHelp(), kProgramTitle);
        return 2;
    }
    const std::vector<std::string>& files = line.files;
    Application->Initialize();
    Application->SetTitle(kProgramTitle);
    Application->CreateForm(Form1);
    Form1->SetHeightFieldOptions(line.heightField.raw, {line.heightField.range, line.heightField.fit});
    if (!files.empty())
        Application->OnStart = [files] { Form1->OpenFiles(files[0], files.size() > 1 ? files[1] : std::string()); };
    return Application->Run();
}
