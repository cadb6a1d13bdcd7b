/*
 * A console that runs typed SQL on the program's open database and shows the rows in a grid under
 * the editor. Buttons and menu items share the same handlers. Each run goes through Timed, which
 * writes the clock times to the status bar, and does its database work inside RunUnit, so that the
 * work is ended before rows or an error are shown. The text run is added to History, which the
 * arrow buttons walk by moving HistoryPos. The grid's model holds the current result, emptied by
 * CloseQuery before each run and on closing. DM must exist before anything is run.
 */
#include "app/frmSql.h"
#include "ui/ActionGate.h"
#include "kernel/Clock.h"

#include "ui/Colors.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/StatusPanels.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "forms/WindowRegistry.h"
#include "ui/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/ScriptProcessor.h"
#include "kernel/db/Unit.h"
#include "reports/frmRptDyn_List.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringDecoder>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

REGISTER_WINDOW("TfrmSql", TfrmSql);

namespace {

QString clockText(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// A pause inside the user's action: the windows paint, and nothing else runs.
void pauseWithMessages(int ms)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        ActionGate::LetWindowsPaint();
        // Sleeps in slices of at most 20 ms so that painting goes on: a pause of 50 ms is slept as
        // about 20, 20 and 10. Once the deadline has passed remainingTime() is 0, not negative.
        QThread::msleep(std::min<qint64>(20, until.remainingTime()));
    }
}

// Room for a field's values in the result grid: its declared size for texts, a number's
// or a date's usual width, never narrower than its name.
int columnWidth(const FieldDef &f, const QFontMetrics &fm)
{
    const int charWidth = AverageCharSize(fm).width();
    int chars = 10;
    switch (f.kind) {
    case FieldKind::Text:
        // A text of size 2 still gets 4 characters, and one of size 200 gets 40, so that one long
        // field does not push the others out of sight.
        chars = qBound(4, f.size, 40);
        break;
    case FieldKind::Integer:
    case FieldKind::Boolean:
        chars = 8;
        break;
    case FieldKind::Numeric:
    case FieldKind::Float:
        chars = 14;
        break;
    case FieldKind::DateTime:
        chars = 19;
        break;
    default:
        break;
    }
    // With characters 7 pixels wide, an integer column takes 8 * 7 = 56 pixels, or the width of
    // its name if that is greater, plus 12 of margin.
    return qMax(chars * charWidth, fm.horizontalAdvance(f.name)) + 12;
}

// The message of a script stopped at statement `number` (1-based) of `statements`, all of
// whose work since the script's start, or its last COMMIT, has been rolled back.
QString scriptFailure(const DbError &e, int number, const QStringList &statements)
{
    // Anchored at both ends: "commit" and "COMMIT WORK" count in either case, while a longer
    // statement that merely contains the word does not.
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?$"), QRegularExpression::CaseInsensitiveOption);
    bool committedBefore = false;
    // Looks only at the statements before the failing one: for number 4 these are indexes 0 to 2.
    // The second condition keeps the index inside the list should it be shorter than the number
    // suggests.
    for (int i = 0; i < number - 1 && i < statements.size(); ++i)
        committedBefore = committedBefore || commit.match(statements.at(i)).hasMatch();
    // A procedure's whole body would not fit in the box: its beginning names it well enough.
    QString statement = e.statement();
    if (statement.size() > 400)
        statement = statement.left(400) + QStringLiteral(" ...");
    // The statement and the message are put in by one call, so a "%3" inside the user's SQL is not
    // taken for a place to fill.
    QString text = QStringLiteral("Erreur à l'instruction n° %1 du script :\n%2\n\n%3\n\n").arg(number).arg(statement, e.message());
    if (number == 1)
        text += QStringLiteral("Le script n'a rien modifié.");
    else if (committedBefore)
        text += QStringLiteral("Les instructions exécutées depuis son dernier COMMIT ont été annulées.");
    else
        text += QStringLiteral("Les instructions exécutées avant elle ont été annulées.");
    return text;
}

// Runs what the console was asked to run as the action's unit, ended before anything
// shows: what it wrote is committed, and a failure is rolled back before its error is
// told, so that no transaction waits on the person reading the grid or the message. The
// server's refusal goes on to the command, which tells it as the console always has.
void RunWhole(const std::function<void()> &statement)
{
    std::exception_ptr refused;
    const UnitOutcome done = RunUnit(DM->db(), [&] {
        try {
            statement();
        } catch (const DbError &) {
            // Kept as well as thrown on: RunUnit has to see the failure to end the unit
            // accordingly, and the saved pointer lets the same exception be raised again once
            // RunUnit has returned.
            refused = std::current_exception();
            throw;
        }
    });
    if (refused)
        std::rethrow_exception(refused);
    DM->Tell(done);
}

} // namespace

TfrmSql::TfrmSql(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmSql"));
    setWindowTitle(QStringLiteral("SQL"));
    resize(611, 480);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    Memo1 = new QPlainTextEdit(pnlTop);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(false);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(10);
    Memo1->setFont(mono);
    SetControlColor(Memo1, Qt::white);

    btnOpen = NewButton(pnlTop, QStringLiteral("btnOpen"), QStringLiteral("Open"));
    btnExec = NewButton(pnlTop, QStringLiteral("btnExec"), QStringLiteral("Exec"));
    btnSqlProc = NewButton(pnlTop, QStringLiteral("btnSqlProc"), QStringLiteral("SqlProc"));
    btnPrior = NewButton(pnlTop, QStringLiteral("btnPrior"), QString(), QStringLiteral("Localiser la PPO précédente"));
    btnNext = NewButton(pnlTop, QStringLiteral("btnNext"), QString(), QStringLiteral("Localiser la PPO suivante"));
    btnPrior->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    btnNext->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    for (QPushButton *b : {btnOpen, btnExec, btnSqlProc, btnPrior, btnNext}) {
        b->setEnabled(false);
        // Without focus of their own, the buttons leave the cursor in the editor when clicked, so
        // typing can go on after a run.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto *history = new QHBoxLayout;
    history->setSpacing(2);
    history->addWidget(btnPrior);
    history->addWidget(btnNext);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnExec);
    buttons->addWidget(btnSqlProc);
    buttons->addStretch(1);
    buttons->addLayout(history);
    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(4, 4, 4, 4);
    top->addWidget(Memo1, 1);
    top->addLayout(buttons);
    const int buttonWidth = btnSqlProc->sizeHint().width() + 8;
    for (QPushButton *b : {btnOpen, btnExec, btnSqlProc})
        b->setFixedWidth(buttonWidth);
    // The two arrows share the width of one button, less the 2 pixels of spacing between them: for
    // 80 pixels each gets 39.
    for (QPushButton *b : {btnPrior, btnNext})
        b->setFixedWidth((buttonWidth - 2) / 2);

    grdSQL = new QTableView(this);
    grdSQL->setObjectName(QStringLiteral("grdSQL"));
    SetControlColor(grdSQL, Qt::white);
    grdSQL->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSQL->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSQL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSQL->verticalHeader()->setDefaultSectionSize(grdSQL->fontMetrics().height() + 6);
    grdSQL->verticalHeader()->hide();
    dsQuery1 = new DataSetModel(this);
    dsQuery1->setObjectName(QStringLiteral("dsQuery1"));
    grdSQL->setModel(dsQuery1);
    dsQuery1->attachView(grdSQL);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pnlTop);
    Splitter1->addWidget(grdSQL);
    Splitter1->setChildrenCollapsible(false);
    // The editor keeps its height when the window is resized and the grid takes the difference.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({110, 480 - 110});

    stBar = new TStatusPanels(this, {150, 100, 100, 100, 50});
    stBar->setObjectName(QStringLiteral("stBar"));

    StackPanels(this, {Splitter1, stBar}, Splitter1);

    PopMenu = new QMenu(this);
    PopMenu->setObjectName(QStringLiteral("PopMenu"));
    mnOpen = NewMenuItem(PopMenu, QStringLiteral("mnOpen"), QStringLiteral("Ouvrir"));
    mnExec = NewMenuItem(PopMenu, QStringLiteral("mnExec"), QStringLiteral("Exécuter"));
    mnProcessor = NewMenuItem(PopMenu, QStringLiteral("mnProcessor"), QStringLiteral("Processor"));
    PopMenu->addSeparator();
    mnLoad = NewMenuItem(PopMenu, QStringLiteral("mnLoad"), QStringLiteral("Charger un fichier"));
    mnSave = NewMenuItem(PopMenu, QStringLiteral("mnSave"), QStringLiteral("Sauvegarder"));
    mnExcel = NewMenuItem(PopMenu, QStringLiteral("mnExcel"), QStringLiteral("Vers MS Excel"));
    PopMenu->addSeparator();
    mnUpdateTitrePerc = NewMenuItem(PopMenu, QStringLiteral("mnUpdateTitrePerc"), QStringLiteral("Imprimer"));
    // "Sauvegarder" and "Vers MS Excel" are offered and deliberately do nothing: the console
    // keeps no file of its own and exports nothing.
    AttachPopupMenu(this, PopMenu);
    // The editor has a menu of its own (copy, paste...): the window's takes its place.
    Memo1->setContextMenuPolicy(Qt::NoContextMenu);
    grdSQL->setContextMenuPolicy(Qt::NoContextMenu);

    connect(btnOpen, &QPushButton::clicked, this, Command(this, &TfrmSql::btnOpenClick));
    connect(btnExec, &QPushButton::clicked, this, Command(this, &TfrmSql::btnExecClick));
    connect(btnSqlProc, &QPushButton::clicked, this, Command(this, &TfrmSql::btnSqlProcClick));
    connect(btnPrior, &QPushButton::clicked, this, Command(this, &TfrmSql::btnPriorClick));
    connect(btnNext, &QPushButton::clicked, this, Command(this, &TfrmSql::btnNextClick));
    connect(mnOpen, &QAction::triggered, this, Command(this, &TfrmSql::btnOpenClick));
    connect(mnExec, &QAction::triggered, this, Command(this, &TfrmSql::btnExecClick));
    connect(mnProcessor, &QAction::triggered, this, Command(this, &TfrmSql::btnSqlProcClick));
    connect(mnLoad, &QAction::triggered, this, Command(this, &TfrmSql::Memo1DblClick));
    connect(mnUpdateTitrePerc, &QAction::triggered, this, Command(this, &TfrmSql::mnUpdateTitrePercClick));
    // Connected directly rather than through Command, as it only refreshes the enabled states and
    // must follow each keystroke.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TfrmSql::UpdateSqlCommands);
    // A scroll area receives its mouse events on the viewport, so a filter on Memo1 itself would
    // not see the double click.
    Memo1->viewport()->installEventFilter(this);

    // Closing lets go of the rows, so a large result does not stay in memory with a closed window.
    Behaviour->formClose = [this] { CloseQuery(); };
    UpdateSqlCommands();
}

TfrmSql::~TfrmSql() = default;

// The console has no data set of its own: this reaches the one in the grid's model, which
// CloseQuery and each successful Open replace.
DataSet &TfrmSql::myQuery()
{
    return dsQuery1->dataSet();
}

void TfrmSql::showEvent(QShowEvent *e)
{
    TBaseForm::showEvent(e);
    Memo1->setFocus();
}

bool TfrmSql::eventFilter(QObject *o, QEvent *e)
{
    if (o == Memo1->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        RunCommand([this] { Memo1DblClick(); });
        // The event stops here, otherwise the editor would also select the word under the mouse.
        return true;
    }
    return TBaseForm::eventFilter(o, e);
}

// Called after each change of the text, the history or the position. With three entries, position
// 0 allows only the next one, 1 allows both directions and 2 only the previous one. A text of
// blanks alone counts as empty and cannot be run.
void TfrmSql::UpdateSqlCommands()
{
    btnNext->setEnabled(!History.isEmpty() && HistoryPos < History.size() - 1);
    btnPrior->setEnabled(!History.isEmpty() && HistoryPos > 0);
    const bool hasText = !Memo1->toPlainText().trimmed().isEmpty();
    for (QPushButton *b : {btnOpen, btnExec, btnSqlProc})
        b->setEnabled(hasText);
    for (QAction *a : {mnOpen, mnExec, mnProcessor})
        a->setEnabled(hasText);
}

void TfrmSql::AddToHistory(const QString &text)
{
    History.append(text);
    ++HistoryPos;
    UpdateSqlCommands();
}

void TfrmSql::ShowHistory()
{
    // The editor keeps its text when HistoryPos points at no entry, as with an empty history.
    if (HistoryPos >= 0 && HistoryPos < History.size())
        Memo1->setPlainText(History.at(HistoryPos));
    UpdateSqlCommands();
}

void TfrmSql::CloseQuery()
{
    dsQuery1->setColumns({});
    dsQuery1->setDataSet(DataSet());
}

// Runs a step between two clock readings: panel 1 gets the start, 2 the end and 3 the duration, so
// 65 seconds read 00:01:05. With clearsCount, the record count in panel 0 is blanked at the end. A
// failing step gets its end time and duration too, and its exception then goes on to the caller.
void TfrmSql::Timed(bool clearsCount, const std::function<void()> &step)
{
    const QTime start = TimeNow();
    stBar->setPanel(1, clockText(start));
    ActionGate::LetWindowsPaint();
    auto finish = [&] {
        const QTime end = TimeNow();
        if (clearsCount)
            stBar->setPanel(0, QString());
        stBar->setPanel(2, clockText(end));
        // Times of day carry no date: a run from 23:59:59 to 00:00:01 gives a negative difference,
        // which is shown as zero.
        stBar->setPanel(3, clockText(QTime(0, 0).addMSecs(qMax(0, start.msecsTo(end)))));
        ActionGate::LetWindowsPaint();
    };
    try {
        // Lives only inside the try block, so the hourglass is gone before the end time is written
        // or an exception leaves.
        WaitCursor wait;
        step();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TfrmSql::btnOpenClick()
{
    const QString text = Memo1->toPlainText();
    Timed(false, [&] {
        // Recorded before the run, so that a statement the server refuses can be called back and
        // corrected.
        AddToHistory(text);
        // The old rows go first: if the statement fails, the grid stays empty instead of showing a
        // result that does not belong to the text.
        CloseQuery();
        stBar->setPanel(0, QString());
        // Declared outside the unit, because the grid is filled from it after the unit has ended.
        DataSet rows;
        // A statement with rows may write too (a procedure, an INSERT ... RETURNING).
        RunWhole([&] {
            Query q(DM->db());
            // Nothing here could give a value to a :NAME in the typed text, such as a variable in
            // a procedure's body, so the query is told not to check for parameters.
            q.setParamCheck(false);
            q.setSQL(text);
            rows = q.open();
        });
        QList<DataSetColumn> columns;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const FieldDef &f = rows.fieldDef(i);
            DataSetColumn c;
            c.field = f.name;
            c.title = f.name;
            c.width = columnWidth(f, grdSQL->fontMetrics());
            const bool number = f.kind == FieldKind::Integer || f.kind == FieldKind::Numeric || f.kind == FieldKind::Float;
            c.alignment = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            columns << c;
        }
        dsQuery1->setColumns(columns);
        // The rows are moved into the model and must not be used from here on, which is why the
        // count below is read through myQuery().
        dsQuery1->setDataSet(std::move(rows));
        stBar->setPanel(0, QString::number(myQuery().recordCount()) + QStringLiteral(" Records"));
    });
}

void TfrmSql::btnExecClick()
{
    const QString text = Memo1->toPlainText();
    // The grid has been emptied and no rows will come, so the count is cleared as well.
    Timed(true, [&] {
        AddToHistory(text);
        CloseQuery();
        RunWhole([&] {
            Query q(DM->db());
            q.setParamCheck(false);
            q.setSQL(text);
            q.exec();
        });
    });
}

void TfrmSql::btnSqlProcClick()
{
    const QString text = Memo1->toPlainText();
    Timed(true, [&] {
        // The script is the action's one unit: whatever stops it (the server's refusal, or a
        // failure on this side) rolls back what it wrote since its last COMMIT before anyone
        // is told, so that nothing of it waits for whichever window commits next.
        ScriptProcessor mySqlProc(DM->db(), text);
        // RunWhole would pass the server's error on unchanged; here a copy is kept, because its
        // text and codes go into a new message naming the statement.
        std::optional<DbError> refused;
        const UnitOutcome done = RunUnit(DM->db(), [&] {
            try {
                mySqlProc.execute();
            } catch (const DbError &e) {
                refused = e;
                throw;
            }
        });
        // The count covers the statements that went through, so after 2 of them the failure is
        // reported at number 3. The text is split again to show the statement list to
        // scriptFailure, which looks there for an earlier COMMIT. The codes are carried over from
        // the server's error.
        if (refused)
            throw DbError(scriptFailure(*refused, mySqlProc.executedCount() + 1, ScriptProcessor::split(text)),
                          refused->sqlCode(), refused->gdsCode());
        DM->Tell(done);
        // Reached only when no error was raised, and still inside the timed step, so the pause is
        // part of the duration shown.
        pauseWithMessages(SqlProcPauseMs);
    });
}

void TfrmSql::btnPriorClick()
{
    if (HistoryPos > 0) {
        --HistoryPos;
        ShowHistory();
    }
    UpdateSqlCommands();
}

void TfrmSql::btnNextClick()
{
    // The size is signed, so an empty history gives -1 here and not a huge number.
    if (HistoryPos < History.size() - 1) {
        ++HistoryPos;
        ShowHistory();
    }
    UpdateSqlCommands();
}

// Puts a file's text into the editor, or returns false and leaves the editor as it was when the
// file cannot be read or does not look like text.
bool TfrmSql::LoadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // A zero byte marks a binary file, or a text in UTF-16, where plain letters carry one; neither
    // can be shown as a script.
    if (file.error() != QFileDevice::NoError || bytes.contains('\0'))
        return false;
    // Scripts come as UTF-8 or in the database's Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Assigning to a QString is what carries out the decoding, so hasError() means something only
    // after this line. An "é" stored as the single byte E9 before a plain letter is invalid UTF-8
    // and leads to the Latin-1 reading, which accepts any byte.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    Memo1->setPlainText(text);
    return true;
}

void TfrmSql::Memo1DblClick()
{
    QFileDialog OpenDialog1(this, QString(), AppPath);
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
    OpenDialog1.selectNameFilter(QStringLiteral("Text files (*.txt)"));
    // Cancelling leaves the editor untouched; a chosen file replaces its whole text. An unreadable
    // file and one that is not text get the same message.
    if (Modal::exec(&OpenDialog1) == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty()) {
        if (!LoadFile(OpenDialog1.selectedFiles().constFirst()))
            ShowInfo(QStringLiteral("Mauvais format de fichier !"));
    }
    UpdateSqlCommands();
}

void TfrmSql::mnUpdateTitrePercClick()
{
    // Takes the grid, not the editor's text: what is listed is the result on screen, even if the
    // SQL has been changed since.
    PrintGridListing(this, grdSQL, QStringLiteral("Sortie SQL"));
}
