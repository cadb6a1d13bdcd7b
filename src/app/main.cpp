#include "core/Application.h"
#include "core/StartUp.h"
#include "core/frmMain.h"

#include <memory>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    std::unique_ptr<TfrmMain> main(StartProgram());
    if (!main)
        return 1;
    return app.exec();
}
