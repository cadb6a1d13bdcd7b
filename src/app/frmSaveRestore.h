// Backup of the database into a chosen folder and restore from a chosen backup file,
// both run by gbak with the program's own connection closed meanwhile.
#pragma once

#include <QDialog>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <functional>

class TfrmSaveRestore : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSaveRestore(QWidget *owner = nullptr);

    QPushButton *btnSave;
    QPushButton *btnRestore;
    QPushButton *btnClose;
    QStatusBar *StatusBar1;
    QProgressBar *pBar;

    void btnSaveClick();
    void btnRestoreClick();
    // The runs with their progress; false when gbak failed (the user has been told).
    bool BackupTo(const QString &fileName);
    bool RestoreFrom(const QString &fileName);

    // Closes the database, runs gbak, then `whileClosed` when gbak succeeded, and opens the
    // database again. False when gbak or `whileClosed` failed; `failure` then says why (the
    // end of gbak's log).
    using ClosedStep = std::function<bool(QString *failure)>;
    bool RunGbak(const QString &switches, const QString &source, const QString &destination,
                 QString *failure = nullptr, const ClosedStep &whileClosed = {});

    // The name of a backup made from this window on `day`, in `folder`.
    static QString BackupFileName(const QString &folder, const QDate &day);
    // Where a restore keeps the database it replaced.
    static QString PreviousDatabaseName();

    // The pauses between the progress steps (tests set them to 0).
    static inline int StepPauseMs = 500;
    // Shows the progress bar from 0 to `maximum` and steps it `steps` times, pausing
    // between steps while the window keeps painting.
    static void LeadIn(QProgressBar *bar, int maximum, int steps);
    static void Pause(int ms);

protected:
    void reject() override;

private:
    bool ChooseBackupFolder(QString *folder);
    bool m_running = false;
};
