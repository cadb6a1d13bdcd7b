/*
 * Takes a fuel and an amount of money and turns them into a line of a customer's document. The
 * caller sets the public fields, FormShow copies them into the boxes, and btnPostClick checks the
 * input and builds the change. From there one of two paths is taken: with StoreChange set, the
 * change is handed to the document's window, which writes it; without it, the dialog writes the
 * line itself, with a delivery note header first when DocId is 0 or less, and then the totals. The
 * dialog is accepted only after the change is stored.
 */
#include "station/frmVcr_P.h"

#include "documents/FuelLineEditor.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "session/DataModule.h"
#include "rules/DocumentStore.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "forms/ActionStamp.h"
#include "forms/LookupCombo.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "forms/Widgets.h"
#include "kernel/db/DbError.h"
#include "kernel/db/Query.h"
#include "ui/WindowLook.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Correcting a fuel line of a document: the dialog in its change mode, the change written
// by the document's window.
bool RunOnLine(QWidget *owner, const FuelLineEdit &line, const FuelLineStore &store)
{
    // Day and AsRead keep their defaults, since only the path where the dialog writes by itself
    // reads them. `store` must therefore hold a function: an empty one would send btnPostClick
    // down that path.
    TfrmVcr_P dialog(owner);
    dialog.StoreChange = store;
    dialog.EditMode = QStringLiteral("E");
    dialog.DocId = line.documentId;
    dialog.Kind = line.kind;
    dialog.ClientId = line.clientId;
    dialog.LineAmount = line.amount;
    dialog.FuelId = line.fuelId;
    dialog.LineNo = line.lineNumber;
    return Modal::exec(&dialog) == QDialog::Accepted;
}

// The constant exists for its initializer, which registers the editor during static
// initialization, so that document code can open this dialog without including its class.
const bool registeredFuelLineEditor = RegisterFuelLineEditor(&RunOnLine);

} // namespace

TfrmVcr_P::TfrmVcr_P(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmVcr_P"));
    setWindowTitle(QStringLiteral("Versements pompistes - Terme"));
    resize(380, 140);
    cmbCarb = new TLookupCombo(this);
    cmbCarb->setObjectName(QStringLiteral("cmbCarb"));
    edMtTrm = NewAmountBox(this, QStringLiteral("edMtTrm"), 2);
    btnPost = NewButton(this, QStringLiteral("btnPost"), QStringLiteral("Valider"), QStringLiteral("Valider le versement"));
    btnPost->setDefault(true);
    btnClose = NewButton(this, QStringLiteral("btnClose"), QStringLiteral("Fermer"));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Carburant : "), cmbCarb);
    fields->addRow(QStringLiteral("Montant : "), edMtTrm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPost);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(btnPost, &QPushButton::clicked, this, Command(this, &TfrmVcr_P::btnPostClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    Behaviour->formShow = [this] { FormShow(); };
    Behaviour->updateCommands = [this] { btnPost->setEnabled(Behaviour->mayWrite()); };
    Behaviour->formClose = [this] { FormClose(); };
    // Enter walks from the amount to the fuel, then posts. Without this, Enter in the amount box
    // would press the default button, "Valider", before the fuel had been looked at.
    Behaviour->shortCut = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        if (focusWidget() == cmbCarb) {
            // The method is called directly, not through the button, so the button's disabled
            // state has to be tested here.
            if (btnPost->isEnabled())
                btnPostClick();
            return true;
        }
        if (focusWidget() == edMtTrm) {
            cmbCarb->setFocus();
            return true;
        }
        return false;
    };
}

void TfrmVcr_P::FormShow()
{
    RestoreFormPosition(this);
    cmbCarb->Open(QStringLiteral("SELECT * FROM T_CARB ORDER BY LIBELLE"), QStringLiteral("ID_CARB"),
                  QStringLiteral("LIBELLE"));
    cmbCarb->setKeyValue(FuelId);
    edMtTrm->setAsCurrency(LineAmount);
    // A new line proposes the fuel that FormClose last saved, in place of FuelId; with no saved
    // entry the key is -1, which is no choice.
    if (EditMode == QLatin1String("I"))
        cmbCarb->setKeyValue(IniFile(IniFileName).readInteger(QStringLiteral("VCR_P"), QStringLiteral("ID_CARB"), -1));
}

// The refusals that call Abort() have no return after them: they rely on it to leave the method.
// They come before any write, so the dialog stays open with what was typed.
void TfrmVcr_P::btnPostClick()
{
    const Amount amount = edMtTrm->AsCurrency();
    if (amount <= Amount()) {
        ShowInfo(QStringLiteral("Le montant du versement doit être supérieur à zéro !"));
        edMtTrm->setFocus();
        Abort();
    }
    const qint64 fuel = cmbCarb->KeyValue();
    if (fuel <= 0) {
        ShowInfo(QStringLiteral("Le carburant est manquant !"));
        cmbCarb->setFocus();
        Abort();
    }
    // A fuel line on credit goes on a customer's document only.
    if (!IsCustomerDocument(Kind)) {
        const DocumentTables tables = TablesOf(Kind);
        throw DbError(QStringLiteral("Nom d'objet de la base incorrect : ") + tables.header + QStringLiteral(" / ") + tables.lines);
    }

    Query qr(DM->db(), QStringLiteral("SELECT P_VENTE, TVA FROM T_CARB WHERE ID_CARB=:ID_CARB"));
    qr.setParam(QStringLiteral("ID_CARB"), fuel);
    DataSet rate = qr.open();
    rate.first();
    // The line's tax rate is the one the fuel has now, even when an existing line is changed; a
    // fuel no longer in the table gives a rate of zero.
    const Amount r = rate.eof() ? Amount() : rate.field(QStringLiteral("TVA")).asAmount();
    const FuelLineChange change{fuel, amount, r, cmbCarb->currentText()};

    // The document with this line must fit the money columns, or nothing is written.
    QList<PricedLine> document;
    if (DocId > 0)
        document = StoredPricedLines(DM->db(), Kind, DocId, EditMode == QLatin1String("E") ? int(LineNo) : 0);
    // The line counts as a quantity of 1 at the amount typed. In change mode its number is passed
    // above so that its former amount is not counted too: with lines of 100 and 50, changing the
    // 50 to 80 tests 100 and 80.
    document.append({Amount(1), amount, r});
    if (!DocumentFits(document)) {
        ShowInfo(DocumentTooLargeMessage());
        Abort();
    }
    // The window's function does the writing and returns whether it succeeded; on false the dialog
    // stays open for another try.
    if (StoreChange) {
        if (StoreChange(change))
            accept();
        return;
    }

    // A local copy, so that DocId takes a new header's number only once the write has succeeded.
    // After a refusal DocId is unchanged, and another try makes the header again.
    qint64 doc = DocId;
    const Stamp stamp = ActionStamp();
    const bool stored = DM->WriteAndCommit([&] {
        // A document the dialog makes is the customer's daily delivery note.
        const DocumentKind written = doc <= 0 ? DocumentKind::DeliveryNote : Kind;
        // `written` is settled before this block because the block changes `doc`: tested
        // afterwards, a document just made would pass for an existing one and take Kind.
        if (doc <= 0) {
            DocumentHeaderValues note;
            note.date = Day;
            note.partnerId = ClientId;
            note.origin = 1;
            doc = WriteDeliveryNoteHeader(DM->db(), stamp, note, true, [](const QString &) {});
        }
        if (EditMode == QLatin1String("I"))
            InsertFuelLine(DM->db(), written, doc, fuel, amount, r);
        else
            WriteFuelLineChange(DM->db(), written, doc, int(LineNo), change.fuelId, change.amount, change.rate,
                                change.fuelLabel, AsRead);
        // The document's totals as its window computes them, over all its lines.
        StoreTotalsAndPayment(DM->db(), stamp, written, doc);
    }, AfterRefusal::TypingKept);
    if (!stored) {
        // The user was told. Another station's change of the line can never be saved over
        // as typed: the dialog closes on it, for the window to show what is stored; any
        // other refusal keeps what was typed for another try.
        if (DM->LastSaveShowsStored())
            reject();
        return;
    }
    DocId = doc;
    accept();
}

void TfrmVcr_P::FormClose()
{
    SaveFormPosition(this);
    // The fuel is remembered in both modes, so a changed line also sets what the next new line
    // proposes.
    IniFile(IniFileName).writeInteger(QStringLiteral("VCR_P"), QStringLiteral("ID_CARB"), int(cmbCarb->KeyValue()));
}
