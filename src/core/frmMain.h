// The program's main window: menus, toolbar and shortcuts open the working windows; its
// creation prepares the shared start-up values and its closing writes the configuration back.
#pragma once

#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QStatusBar *stBar;
    QList<QLabel *> StatusPanels;  // the six panels, left to right

    QPixmap BackgroundPicture;

    // False when a folder could not be created: the program then stops.
    bool Prepared() const { return m_prepared; }

    // Writes the configuration values back (the first step of closing).
    void WriteConfiguration();

    void SetPanelText(int index, const QString &text);

protected:
    void FormCreate();
    void FormClose(QCloseEvent *e);
    void closeEvent(QCloseEvent *e) override;

private:
    bool EnsureFolder(const QString &folder);
    void ComputeDatabasePath();
    void WriteEngineConfiguration();

    bool m_prepared = false;
};

// The version of the program file as text in `format` ("%d.%d.%d.%d"), empty for any
// other file.
QString FileVersionText(const QString &fileName, const QString &format);

// The base folder of the program: TARVIK_HOME when set (tests run the program on a folder
// of their own), else the folder of the executable; with a trailing "/".
QString ProgramFolder();

// This machine's IPv4 addresses, first the ones that are not loopback.
QStringList MachineAddresses();
