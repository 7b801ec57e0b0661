// Program start: the application object, its title, the main window, and the event loop until
// that window closes. A project and a height map named on the command line (as a file manager's
// "Open with" names them) are opened once the window shows, as its steps open them.

#include "main.h"
#include "platform/ui/Application.h"
#include "platform/ui/PlatformBackend.h"
#include "strings/MVAStrings.h"
#include "strings/Version.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: loamgraft [PROJECT [HEIGHTMAP]]\n"
    "\n"
    "Opens the window that writes a 257x257 height map into a track project.\n"
    "PROJECT (*.MVAproject) is opened as the Project step opens it; HEIGHTMAP (a Targa\n"
    "file, or a height field: PNG, TIFF, RAW .r16/.raw/.r32/.f32, PGM, PFM, SRTM .hgt,\n"
    "ESRI ASCII grid .asc, OpenEXR, Terragen .ter, HF2/HFZ) as the POVray step does,\n"
    "if the project opened cleanly.\n"
    "The steps that follow are the window's.\n"
    "\n"
    "--version shows the version, the copyright and the licence.\n";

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

// The file names left once the window system has taken its own options. What is not understood
// on the command line is added to `complaints`, a line each.
std::vector<std::string> FilesOf(int argc, char** argv, std::string& complaints)
{
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (options && argument.size() > 1 && argument[0] == '-') {
            complaints += "loamgraft: unknown option " + argument + "\n";
            continue;
        }
        files.push_back(argument);
    }
    if (files.size() > 2)
        complaints += "loamgraft: at most a project and a height map may be named\n";
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace loamgraft;
    // Before the window system, which needs a display.
    if (AsksFor(argc, argv, {"--help", "-h"})) {
        ShowStartupText("", kUsage, kProgramTitle);
        return 0;
    }
    if (AsksFor(argc, argv, {"--version"})) {
        ShowStartupText("", VersionText("loamgraft"), kProgramTitle);
        return 0;
    }
    const std::unique_ptr<Backend> backend = CreatePlatformBackend(argc, argv);
    TApplication application(*backend, argc, argv);
    std::string complaints;
    const std::vector<std::string> files = FilesOf(argc, argv, complaints);
    if (!complaints.empty()) {
        ShowStartupText(complaints, kUsage, kProgramTitle);
        return 2;
    }
    Application->Initialize();
    Application->SetTitle(kProgramTitle);
    Application->CreateForm(Form1);
    if (!files.empty())
        Application->OnStart = [files] { Form1->OpenFiles(files[0], files.size() > 1 ? files[1] : std::string()); };
    return Application->Run();
}
