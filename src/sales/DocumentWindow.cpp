/*
 * Carries the steps that document windows have in common: checking a header before it is saved,
 * moving or deleting the current line, and setting the look of boxes and columns. The functions
 * keep no state of their own and work on the widgets, the line model and the table name they are
 * given. A header check ends with the user's agreement, so its true result is the go-ahead to
 * save. Line changes are committed first, then the model is read again so that the grid shows what
 * is stored.
 */
#include "sales/DocumentWindow.h"

#include "controls/NimraNumEdit.h"
#include "core/Colors.h"
#include "core/DataModule.h"
#include "core/Documents.h"
#include "core/Format.h"
#include "core/Globals.h"
#include "core/Messages.h"
#include "core/WaitCursor.h"
#include "core/db/DataSetModel.h"
#include "core/db/Query.h"

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

bool IsDocumentNumberTaken(const QString &headerTable, qint64 id, const QString &number)
{
    // A table name cannot be a query parameter, so it is checked before it is joined to the
    // statement.
    CheckIdentifier(headerTable);
    Query q(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT FROM ") + headerTable
                          + QStringLiteral(" WHERE (ID_FACT<>:ID_FACT) AND       (NOFACT=:NOFACT)"));
    q.setParam(QStringLiteral("ID_FACT"), id);
    // The number is padded as CheckDocumentHeader pads it, so "42" is looked up as "000042". The
    // ID_FACT condition leaves the document itself out, which lets it keep its own number.
    q.setParam(QStringLiteral("NOFACT"), PadLeft(number.trimmed(), QStringLiteral("0"), 6));
    return !q.open().isEmpty();
}

bool IsUsersLatestDocument(const QString &headerTable, qint64 id, const QString &user)
{
    CheckIdentifier(headerTable);
    Query q(DM->db(), QStringLiteral("SELECT MAX(ID_FACT) AS LAST_NUM FROM ") + headerTable
                          + QStringLiteral(" WHERE USERID=:USERID"));
    q.setParam(QStringLiteral("USERID"), user);
    const DataSet ds = q.open();
    const qint64 last = ds.isEmpty() ? 0 : ds.field(QStringLiteral("LAST_NUM")).asInteger();
    // A last key of 0 means that the user has no document, and the answer is then false. With a
    // latest key of 57, document 57 gives true and 56 gives false.
    return last != 0 && id >= last;
}

// The tests run in a fixed order and stop at the first refusal, with the focus on the box to
// correct. The boxes are rewritten on the way (number trimmed and padded, bank and cheque
// cleared), so the caller should read them after this call.
bool CheckDocumentHeader(const DocumentHeaderBoxes &b)
{
    const auto refuse = [](const QString &message, QWidget *focus) {
        ShowInfo(message);
        focus->setFocus();
        return false;
    };
    b.number->setText(b.number->text().trimmed());
    if (b.number->text().isEmpty())
        return refuse(QStringLiteral("le N° de facture est manquant !"), b.number);
    b.number->setText(PadLeft(b.number->text(), QStringLiteral("0"), 6));
    if (IsDocumentNumberTaken(b.headerTable, b.documentId, b.number->text()))
        return refuse(QStringLiteral("Ce N° de facture est déjà attribué !"), b.number);
    const QDate date = StrToDate(b.date->text());
    if (!date.isValid())
        return refuse(QStringLiteral("La date facture est invalide !"), b.date);
    if (date.year() != ExerciseYear)
        return refuse(QStringLiteral("La date facture ne correspond pas à l'exercice en cours !"), b.date);
    {
        CheckIdentifier(b.headerTable);
        Query q(DM->db(), QStringLiteral("SELECT NOFACT, DFACT FROM ") + b.headerTable
                              + QStringLiteral(" WHERE NOFACT<:NOFACT AND DFACT>:DFACT"));
        // The comparison is on padded text, where order follows the number: "000099" comes before
        // "000100", while "99" would come after "100". A row found has a lower number but a later
        // date than this document.
        q.setParam(QStringLiteral("NOFACT"), b.number->text());
        q.setParam(QStringLiteral("DFACT"), date);
        const DataSet later = q.open();
        if (!later.isEmpty()) {
            const QString question =
                QStringLiteral("Incompatibilité entre le No de Facture et sa Date !\r\rFacture actuelle No : ") + b.number->text()
                + QStringLiteral(", Datée du : ") + b.date->text() + QStringLiteral("\r") + QStringLiteral("Facture existante No : ")
                + later.field(QStringLiteral("NOFACT")).asString() + QStringLiteral(",  Datée du : ")
                + DateToStr(later.field(QStringLiteral("DFACT")).asDate()) + QStringLiteral("\r") + QStringLiteral("Continuer ?");
            // This conflict is only a warning: answering yes goes on with the remaining checks,
            // and any other answer returns to the number.
            if (ShowMessageBox(question, mtConfirmation, mbYes | mbNo) != mrYes) {
                b.number->setFocus();
                return false;
            }
        }
    }
    if (b.partner->text().trimmed().isEmpty())
        return refuse(b.partnerMissing, b.partner);
    const int mode = b.mode->currentIndex();
    // The modes that keep a bank and a cheque number are the ones EnableBankBoxes enables, and the
    // two tests must agree. A box with no mode chosen has index -1 and is cleared too.
    if (mode != 1 && mode != 3) {
        b.bank->clear();
        b.cheque->clear();
    }
    if (b.paid->AsCurrency() < Amount()) {
        ShowMessageBox(QStringLiteral("Le montant du versement doit être supérieur à zéro !"), mtError, mbOK);
        b.paid->setFocus();
        return false;
    }
    return ShowMessageBox(QStringLiteral("Enregistrer la facture ?"), mtConfirmation, mbYes | mbNo) == mrYes;
}

QString OtherKindRefusal(int sign)
{
    return sign == -1 ? QStringLiteral("F A C T U R E   D E   V E N T E\r\rVeuillez exécuter le menu des factures de vente "
                                       "pour traiter cette facture !")
                      : QStringLiteral("F A C T U R E   D ' A V O I R\r\rVeuillez exécuter le menu des factures d'avoir pour "
                                       "traiter cette facture !");
}

void EnableDocumentHeader(QFrame *panel, bool on, QPushButton *partnerPicker, QPushButton *calendar)
{
    panel->setEnabled(on);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, on ? EditColor : DisabledEditColor);
    panel->setPalette(p);
    ColorEditControls(panel, on);
    partnerPicker->setEnabled(on);
    calendar->setEnabled(on);
}

void EnableBankBoxes(int paymentMode, QLineEdit *bank, QLineEdit *cheque)
{
    const bool on = paymentMode == 1 || paymentMode == 3;
    for (QLineEdit *e : {bank, cheque}) {
        e->setEnabled(on);
        SetControlColor(e, on ? EditColor : TColorToQColor(clSilver));
    }
}

void MoveCurrentLine(DataSetModel *lines, const QString &lineTable, qint64 documentId, int lineCount, bool up)
{
    if (lines->dataSet().isEmpty())
        return;
    const int n = int(lines->dataSet().field(QStringLiteral("NUM")).asInteger());
    // Lines are numbered from 1 to lineCount, so the first cannot go up nor the last go down.
    if (lineCount <= 1 || (up && n <= 1) || (!up && n >= lineCount))
        return;
    WaitCursor wait;
    DM->WriteAndCommit([&] { MoveDocumentLine(DM->db(), lineTable, documentId, n, up); });
    lines->refresh();
    lines->dataSet().locate(QStringLiteral("NUM"), up ? n - 1 : n + 1);
    lines->syncViewToCursor();
}

bool DeleteCurrentLine(DataSetModel *lines, const QString &lineTable, qint64 documentId, QTableView *grid,
                       const std::function<void(int)> &mark)
{
    if (lines->dataSet().isEmpty())
        return false;
    const int num = int(lines->dataSet().field(QStringLiteral("NUM")).asInteger());
    mark(num);
    // An immediate repaint shows the mark before the question box opens; update() would only queue
    // it.
    grid->viewport()->repaint();
    // The destructor takes the mark off on each way out after this point, including a refusal by
    // the user or an exception from the write. -100 is a number no line has.
    struct Unmark {
        const std::function<void(int)> &mark;
        QTableView *grid;
        ~Unmark()
        {
            mark(-100);
            grid->viewport()->update();
        }
    } unmark{mark, grid};
    if (ShowMessageBox(QStringLiteral("Etes-vous sûr de vouloir supprimer cette ligne ?"), mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    {
        WaitCursor wait;
        DM->WriteAndCommit([&] { DeleteDocumentLine(DM->db(), lineTable, documentId, num); });
    }
    // The mark goes before the rows are read again, otherwise a line now bearing the deleted
    // number could be drawn marked. The guard repeats this on return, with no further effect.
    mark(-100);
    lines->refresh();
    return true;
}

// Gives the SQL term to sort by for a displayed field, since the listed labels and totals are
// sorted by the stored values behind them. "lib_total" gives "P_UNIT * QTE", and an unlisted "num"
// gives "NUM".
QString DocumentLineSortTerm(const QString &field)
{
    static const QHash<QString, QString> terms = {
        {QStringLiteral("LIB_QTE"), QStringLiteral("QTE")},          {QStringLiteral("LIB_PU"), QStringLiteral("P_UNIT")},
        {QStringLiteral("LIB_TVA"), QStringLiteral("TVA")},          {QStringLiteral("LIB_REMISE"), QStringLiteral("REMISE")},
        {QStringLiteral("LIB_TX_HUILE"), QStringLiteral("TX_HUILE")}, {QStringLiteral("LIB_TOTAL"), QStringLiteral("P_UNIT * QTE")},
        {QStringLiteral("LIB_ID_ART"), QStringLiteral("ID_ART")},    {QStringLiteral("TOT_HT"), QStringLiteral("P_UNIT * QTE")}};
    const QString upper = field.toUpper();
    return terms.value(upper, upper);
}

void StretchColumn(QWidget *window, QTableView *grid, DataSetModel *lines, const QString &field, int margin,
                   bool fallBackToSecond)
{
    int stretched = lines->visibleColumnOf(field);
    if (stretched < 0 && fallBackToSecond && lines->columnCount() > 1)
        stretched = 1;
    if (stretched < 0)
        return;
    int others = 0;
    for (int c = 0; c < lines->columnCount(); ++c)
        if (c != stretched && !grid->isColumnHidden(c))
            others += grid->columnWidth(c);
    // In a window 800 wide, with 500 taken by the other visible columns and a margin of 30, the
    // column gets 270. At 40 or less its width is left as it was.
    const int width = window->width() - others - margin;
    if (width > 40)
        lines->setColumnWidth(stretched, width);
}
