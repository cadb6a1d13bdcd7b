#include "app/Application.h"
#include "app/StartUp.h"
#include "app/frmMain.h"

#include <memory>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    std::unique_ptr<TfrmMain> main(StartProgram());
    if (!main)
        return 1;
    return app.exec();
}
