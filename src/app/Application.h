// The program's application object: no exception that escapes an event handler ends the
// program (the user sees it in the standard error box), and the shared key handling of
// the windows (popup menu shortcuts, the windows' own keys) is installed at start.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
