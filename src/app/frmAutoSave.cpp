/*
 * Makes one backup of the database behind a small progress window. RunAutoBackup works out the
 * weekday's folder, creates it if needed, chooses a name in it and hands the full path to a
 * TfrmSaveRestore, which does the work and gives back the text of a failure. The bar is completed
 * and hidden before a failure is told.
 */
#include "app/frmAutoSave.h"
#include "kernel/Clock.h"

#include "app/Gbak.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "app/frmSaveRestore.h"
#include "ui/ActionGate.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

TfrmAutoSave::TfrmAutoSave(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAutoSave"));
    setWindowTitle(QStringLiteral("Sauvegarde"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(392, 70);
    lPbar = new QLabel(QStringLiteral("Sauvegarde en cours... Patientez"), this);
    lPbar->setObjectName(QStringLiteral("lPbar"));
    QFont bold = lPbar->font();
    bold.setBold(true);
    lPbar->setFont(bold);
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setTextVisible(false);
    pBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lPbar);
    layout->addWidget(pBar);
}

QString TfrmAutoSave::WeekdayFolder(const QDate &day)
{
    // dayOfWeek() counts from 1 (Monday) to 7 (Sunday), the list from 0. Nothing is put between
    // AppPath and the name, so AppPath must end with its separator.
    return AppPath + DayNames.value(day.dayOfWeek() - 1) + u'/';
}

// A free number is taken first: with _0 to _3 there, the answer is _4. The year and the extension
// are part of the name, so another year or the other extension has a ring of its own.
QString TfrmAutoSave::NextBackupName(const QString &folder, bool gbakFound)
{
    const QString ext = gbakFound ? QStringLiteral(".fbk") : QStringLiteral(".zip");
    auto name = [&](int n) {
        return QStringLiteral("Tarvik_%1_%2").arg(ExerciseYear).arg(n) + ext;
    };
    const QDir dir(folder);
    for (int n = 0; n <= 9; ++n)
        if (!dir.exists(name(n)))
            return name(n);
    // All ten are there: the first written before the _0 file is the oldest of the ring.
    const QDateTime zero = QFileInfo(dir.filePath(name(0))).lastModified();
    // Say _0 to _9 date from weeks 1 to 10: none is older than _0, so week 11 rewrites _0. In week
    // 12 _1 (week 2) is older than _0 and is next, then _2, until _9 is done and _0 comes round
    // again.
    for (int n = 1; n <= 9; ++n)
        if (QFileInfo(dir.filePath(name(n))).lastModified() < zero)
            return name(n);
    return name(0);
}

bool TfrmAutoSave::RunAutoBackup()
{
    // The program's end is no command, yet the backup is one action: the database is
    // closed while it runs, and no window takes a click or a key to begin another.
    const ActionGate::ActionScope backup;
    const QString folder = WeekdayFolder(Today());
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        ShowMessageBox(QStringLiteral("Impossible de créer le répertoire : ") + folder + u'\r', mtError, mbOK);
        return false;
    }
    const QString name = NextBackupName(folder, !Gbak::Find().isEmpty());

    TfrmSaveRestore::LeadIn(pBar, 5, 4);

    QString failure;
    bool ok = false;
    {
        // The runner lives for the backup alone and is gone before the bar is filled.
        TfrmSaveRestore runner(this);
        ok = runner.RunBackup(folder + name, &failure);
    }
    ActionGate::LetWindowsPaint();
    pBar->setValue(pBar->maximum());
    ActionGate::LetWindowsPaint();
    TfrmSaveRestore::Pause(TfrmSaveRestore::StepPauseMs / 5);
    pBar->hide();
    ActionGate::LetWindowsPaint();
    if (!ok)
        ShowMessageBox(QStringLiteral("La sauvegarde a échoué !\r\r") + failure, mtError, mbOK);
    return ok;
}
