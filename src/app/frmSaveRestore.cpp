#include "app/frmSaveRestore.h"
#include "kernel/Clock.h"

#include "session/RestoreRecovery.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "app/Gbak.h"
#include "kernel/Globals.h"
#include "kernel/ServerLocation.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/ActionGate.h"
#include "ui/Command.h"
#include "kernel/WaitCursor.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>
#include <filesystem>
#include <QThread>
#include <optional>

REGISTER_OPENER("mnSave", [](QWidget *owner) {
    TfrmSaveRestore w(owner);
    w.btnRestore->hide();
    Modal::exec(&w);
});
REGISTER_OPENER("mnRestore", [](QWidget *owner) {
    TfrmSaveRestore w(owner);
    w.btnSave->hide();
    Modal::exec(&w);
});

namespace {

// While the database is closed for a run, the buttons that could start another one or
// leave the window are off; they come back whatever happens.
class Busy {
public:
    Busy(bool *running, std::initializer_list<QWidget *> off) : m_running(running), m_off(off)
    {
        *m_running = true;
        for (QWidget *w : m_off)
            w->setEnabled(false);
    }
    ~Busy()
    {
        for (QWidget *w : m_off)
            w->setEnabled(true);
        *m_running = false;
    }
private:
    bool *m_running;
    QList<QWidget *> m_off;
    WaitCursor m_wait;
};

// The platform's information box with OK and Cancel; true for OK.
bool askOkCancel(const QString &message)
{
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(ApplicationTitle), message,
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("SystemInfoBox"));
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annuler"));
    const int result = Modal::exec(&box);
    Modal::record({QStringLiteral("system"), box.windowTitle(), message, box.objectName(), result, true});
    return result == QMessageBox::Ok;
}

// A folder that takes a new file.
bool writable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("XXXXXX.tmp")));
    return probe.open();
}

} // namespace

TfrmSaveRestore::TfrmSaveRestore(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSaveRestore"));
    setWindowTitle(QStringLiteral("Sauvegarde/restaure"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(281, 160);

    QFont bold = font();
    bold.setBold(true);
    btnSave = new QPushButton(QStringLiteral("&Sauvegarder"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setToolTip(QStringLiteral("Préparer la sauvegarde"));
    btnRestore = new QPushButton(QStringLiteral("&Restaurer"), this);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btnRestore->setToolTip(QStringLiteral("Préparer la restauration"));
    // At the same place: the main window hides the one it does not want.
    for (QPushButton *b : {btnSave, btnRestore}) {
        b->setGeometry(40, 20, 201, 41);
        b->setFont(bold);
        b->setIcon(style()->standardIcon(b == btnSave ? QStyle::SP_DialogSaveButton : QStyle::SP_BrowserReload));
    }
    btnClose = new QPushButton(QStringLiteral("&Fermer"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setToolTip(QStringLiteral("Fermer cet écran"));
    btnClose->setGeometry(40, 78, 201, 33);
    btnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 160 - 22, 281, 22);
    pBar = new QProgressBar(StatusBar1);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setTextVisible(false);
    StatusBar1->addWidget(pBar, 1);
    pBar->hide();

    // Each run is one action: what is clicked or typed while it runs waits for its end.
    connect(btnSave, &QPushButton::clicked, this, Command(this, &TfrmSaveRestore::btnSaveClick));
    connect(btnRestore, &QPushButton::clicked, this, Command(this, &TfrmSaveRestore::btnRestoreClick));
    connect(btnClose, &QPushButton::clicked, this, &TfrmSaveRestore::reject);
}

void TfrmSaveRestore::reject()
{
    // Not while gbak runs with the database closed.
    if (!m_running)
        QDialog::reject();
}

void TfrmSaveRestore::LeadIn(QProgressBar *bar, int maximum, int steps)
{
    bar->setRange(0, maximum);
    bar->setValue(0);
    ActionGate::LetWindowsPaint();
    bar->show();
    for (int i = 0; i < steps; ++i) {
        ActionGate::LetWindowsPaint();
        bar->setValue(bar->value() + 1);
        Pause(StepPauseMs);
    }
    ActionGate::LetWindowsPaint();
}

void TfrmSaveRestore::Pause(int ms)
{
    // The progress shows; no timer, click or key is taken meanwhile.
    QElapsedTimer t;
    t.start();
    ActionGate::LetWindowsPaint();
    while (t.elapsed() < ms) {
        QThread::msleep(std::min<qint64>(20, ms - t.elapsed()));
        ActionGate::LetWindowsPaint();
    }
}

QString TfrmSaveRestore::BackupFileName(const QString &folder, const QDate &day)
{
    return QDir(folder).filePath(QStringLiteral("Tarvik_DB_") + day.toString(QStringLiteral("yyyyMMdd"))
                                 + QStringLiteral(".Fbk"));
}

QString TfrmSaveRestore::PreviousDatabaseName()
{
    return RestoreRecovery::PreviousName(DbFileOnThisMachine());
}

bool TfrmSaveRestore::RunGbak(const QString &switches, const QString &source, const QString &destination,
                              QString *failure, const ClosedStep &whileClosed)
{
    // On the server machine the server does the work (its service manager), which it does
    // while other stations work. The backup file is streamed between gbak and the server,
    // so that it is read and written here, with this user's rights; the database files are
    // the server's.
    const QString service = LocalServiceManager();
    QString how = switches, from = source, to = destination;
    Gbak::Streams streams;
    if (!service.isEmpty()) {
        how += QStringLiteral(" -se ") + service;
        const bool backup = switches.trimmed().startsWith(QLatin1String("-b"));
        if (backup) {
            from = DbFileOnThisMachine();
            streams.output = destination;
            to = QStringLiteral("stdout");
        } else {
            streams.input = source;
            from = QStringLiteral("stdin");
        }
    }
    if (DM)
        DM->CloseDatabase();
    Gbak::Result result = Gbak::Run(how, from, to, streams);
    if (result.ok && whileClosed)
        result.ok = whileClosed(&result.logTail);
    if (DM) {
        try {
            DM->OpenDatabase();
        } catch (const DbError &e) {
            ShowError(UserText(e));
        }
    }
    if (!result.ok && failure)
        *failure = result.logTail;
    return result.ok;
}

bool TfrmSaveRestore::RunBackup(const QString &destination, QString *failure)
{
    static int serial = 0;
    const QString partial = destination + QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(++serial);
    QFile::remove(partial);
    QString why;
    bool ok = RunGbak(QStringLiteral("-b"), DbPath, partial, &why);
    if (ok && !QFileInfo(partial).isFile()) {
        ok = false;
        why = QStringLiteral("Fichier de sauvegarde introuvable : ") + partial;
    }
    if (ok) {
        // One step that replaces the old file: there is never a moment without a backup.
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(destination).toStdString(), error);
        if (error) {
            ok = false;
            why = QStringLiteral("Impossible de remplacer ") + destination + QStringLiteral(" : ")
                  + QString::fromLocal8Bit(error.message().c_str());
        }
    }
    if (!ok) {
        QFile::remove(partial);
        if (failure)
            *failure = why;
    }
    return ok;
}

int TfrmSaveRestore::OtherConnections()
{
    // A connection of its own, so that the server's picture of who is connected is taken
    // now (it stays as first seen for the rest of a transaction).
    Database probe;
    probe.setPath(DbPath);
    probe.setUser(DbUser);
    probe.setPassword(DbPassword);
    probe.connect();
    qint64 mine = -1;
    if (DM && DM->db().connected())
        mine = Query(DM->db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).open().field(0).asInteger();
    Query q(probe, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                  "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$ATTACHMENT_ID <> :MINE"));
    q.setParam(QStringLiteral("MINE"), mine);
    const int others = int(q.open().field(0).asInteger());
    probe.disconnect();
    return others;
}

bool TfrmSaveRestore::ChooseBackupFolder(QString *folder)
{
    QFileDialog dlg(this, QStringLiteral("Choisir l'endroit où sauvegarder."));
    dlg.setObjectName(QStringLiteral("FolderDialog"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (Modal::exec(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    *folder = dlg.selectedFiles().constFirst();
    // A removable disk that is not there, or a folder that takes no file: ask until it
    // does or the user gives up.
    while (!writable(*folder)) {
        QApplication::beep();
        if (!askOkCancel(QStringLiteral("Insérer une disquette dans le lecteur SVP.")))
            return false;
        ActionGate::LetWindowsPaint();
    }
    return true;
}

void TfrmSaveRestore::btnSaveClick()
{
    if (!ServerAddress.isEmpty() && !ServerOnThisMachine) {
        ShowInfo(QStringLiteral("La sauvegarde de la base de données ne se fait que sur le serveur !"));
        return;
    }
    QString folder;
    if (!ChooseBackupFolder(&folder))
        return;
    BackupTo(BackupFileName(folder, Today()));
}

bool TfrmSaveRestore::BackupTo(const QString &fileName)
{
    QString failure;
    bool ok = false;
    {
        Busy busy(&m_running, {btnSave, btnClose});
        LeadIn(pBar, 5, 4);
        ok = RunBackup(fileName, &failure);
        pBar->setValue(pBar->value() + 1);
        Pause(StepPauseMs / 5);
        pBar->hide();
    }
    if (!ok)
        ShowMessageBox(QStringLiteral("La sauvegarde a échoué !\r\r") + failure, mtError, mbOK);
    return ok;
}

void TfrmSaveRestore::btnRestoreClick()
{
    if (!ServerAddress.isEmpty() && !ServerOnThisMachine) {
        ShowInfo(QStringLiteral("La restauration de la base de données ne se fait que sur le serveur !"));
        return;
    }
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir procéder à la restauration ?"), mtConfirmation,
                       mbYes | mbNo) != mrYes)
        return;
    QFileDialog OpenDialog1(this);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setNameFilters({QStringLiteral("Fichiers Backup FB (*.fbk *.FBK *.Fbk)"),
                                QStringLiteral("Fichiers zip (*.zip)"), QStringLiteral("Tous (*)")});
    if (Modal::exec(&OpenDialog1) != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return;
    const QString file = OpenDialog1.selectedFiles().constFirst();
    // Only gbak backups can be restored; anything else is ignored.
    if (QFileInfo(file).suffix().toUpper() != QLatin1String("FBK"))
        return;
    RestoreFrom(file);
}

namespace {

// A restore replaces the file under every connection: nobody else may be connected.
// True when nobody is; otherwise the user has been told why nothing was done.
bool aloneOnTheDatabase(QString *why)
{
    int others = 0;
    try {
        others = TfrmSaveRestore::OtherConnections();
    } catch (const DbError &) {
        // A database that cannot be opened has nobody on it (and is one to restore).
        return true;
    }
    if (others == 0)
        return true;
    *why = QStringLiteral("La restauration est impossible tant que d'autres postes sont connectés à la base de "
                          "données (%1 connexion%2).\rFermez le programme sur tous les autres postes, puis recommencez.")
               .arg(others)
               .arg(others > 1 ? QStringLiteral("s") : QString());
    return false;
}

} // namespace

bool TfrmSaveRestore::RestoreFrom(const QString &fileName)
{
    {
        QString why;
        if (!aloneOnTheDatabase(&why)) {
            ShowMessageBox(why, mtError, mbOK);
            return false;
        }
    }
    if (ShowMessageBox(QStringLiteral("La base de données ne doit pas être en utilisation pendant la restauration.\r\r"
                                      "Etes-vous sûr de vouloir procéder à la restauration ?"),
                       mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    if (ShowMessageBox(QStringLiteral("Toutes les données actuelles seront remplacées par celles contenues dans le "
                                      "fichier sélectionné !\r\rProcéder à la restauration ?"),
                       mtConfirmation, mbYes | mbNo) != mrYes)
        return false;

    QString failure;
    bool ok = false;
    {
        Busy busy(&m_running, {btnRestore, btnClose});
        LeadIn(pBar, 7, 5);
        // Restored beside the database first, under a name that says it is not complete
        // yet: the database is replaced only by a complete restore, and the one it replaces
        // is kept. A crash between the renames is put right at the next start.
        const QString live = DbFileOnThisMachine();
        const QString restoring = RestoreRecovery::RestoringName(live);
        const QString restored = RestoreRecovery::RestoredName(live);
        QFile::remove(restoring);
        QFile::remove(restored);
        ok = RunGbak(QStringLiteral("-r o -v"), fileName, restoring, &failure, [&restoring, &restored, &live](QString *why) {
            // A station may have come in while the restore ran: its work would go to the
            // replaced file.
            if (!aloneOnTheDatabase(why))
                return false;
            const QString previous = PreviousDatabaseName();
            if (!QFile::rename(restoring, restored)) {
                *why = QStringLiteral("Impossible de renommer ") + restoring;
                return false;
            }
            QFile::remove(previous);
            if (!QFile::rename(live, previous)) {
                *why = QStringLiteral("Impossible de renommer ") + live;
                return false;
            }
            if (!QFile::rename(restored, live)) {
                QFile::rename(previous, live);
                *why = QStringLiteral("Impossible de remplacer ") + live;
                return false;
            }
            return true;
        });
        QFile::remove(restoring);
        QFile::remove(restored);
        pBar->setValue(pBar->value() + 1);
        Pause(StepPauseMs);
        pBar->setValue(pBar->value() + 1);
        Pause(StepPauseMs / 5);
        pBar->hide();
    }
    ActionGate::LetWindowsPaint();
    if (!ok)
        ShowMessageBox(QStringLiteral("La restauration a échoué ! La base de données n'a pas été modifiée.\r\r") + failure,
                       mtError, mbOK);
    return ok;
}
