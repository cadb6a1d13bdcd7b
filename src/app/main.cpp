#include "app/Application.h"
#include "app/EndRequests.h"
#include "app/StartUp.h"
#include "app/frmMain.h"
#include "kernel/Globals.h"
#include "kernel/db/Database.h"

#include <memory>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // How long a write waits for a row another station is changing, when the station's
    // administrator (or a test of the program's end) wants another bound than the usual one.
    bool ok = false;
    const int lockWait = qEnvironmentVariableIntValue("TARVIK_LOCK_WAIT_S", &ok);
    if (ok && lockWait > 0)
        Database::LockTimeoutS = lockWait;
    EndRequests::Install();
    std::unique_ptr<TfrmMain> main(StartProgram());
    if (!main)
        return 1;
    EndRequests::SetLogFolder(TempDir);
    EndRequests::SetHandler([&main] { main->EndNow(); });
    return app.exec();
}
