// The backup offered when the program closes: one file per run in a folder per weekday
// beside the program, the ten names of a folder used in turn, the oldest reused.
#pragma once

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>

class TfrmAutoSave : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAutoSave(QWidget *owner = nullptr);

    QLabel *lPbar;
    QProgressBar *pBar;

    // Runs the backup; false when the folder could not be made or gbak failed (the user
    // has been told).
    bool RunAutoBackup();

    // The weekday folder of `day` and the name the next backup takes in it.
    static QString WeekdayFolder(const QDate &day);
    static QString NextBackupName(const QString &folder, bool gbakFound);
};
