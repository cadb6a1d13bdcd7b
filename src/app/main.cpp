#include "app/Application.h"
#include "app/EndRequests.h"
#include "app/StartUp.h"
#include "app/frmMain.h"
#include "kernel/Globals.h"

#include <memory>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    EndRequests::Install();
    std::unique_ptr<TfrmMain> main(StartProgram());
    if (!main)
        return 1;
    EndRequests::SetLogFolder(TempDir);
    EndRequests::SetHandler([&main] { main->EndNow(); });
    return app.exec();
}
