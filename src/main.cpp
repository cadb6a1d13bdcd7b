/*
 * Builds the Qt application and main window, then runs its event loop; no window means exit code
 * 1.
 */
#include "core/StartUp.h"
#include "core/frmMain.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::unique_ptr<TfrmMain> main(StartProgram());
    if (!main)
        return 1;
    return app.exec();
}
