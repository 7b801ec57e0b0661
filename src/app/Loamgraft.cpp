// Program start: the application object, its title, the main window, and the event loop until
// that window closes.

#include "main.h"
#include "platform/qt/Application.h"
#include "project/MVAStrings.h"

int main(int argc, char** argv)
{
    using namespace loamgraft;
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetTitle(kProgramTitle);
    Application->CreateForm(Form1);
    return Application->Run();
}
