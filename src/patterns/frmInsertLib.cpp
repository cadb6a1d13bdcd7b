#include "patterns/frmInsertLib.h"

#include "kernel/Command.h"
#include "kernel/DataModule.h"
#include "kernel/Messages.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "kernel/db/DataSetModel.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// What a text line writes besides its designation.
const QStringList TextLineColumns = {QStringLiteral("DESIG"), QStringLiteral("QTE"),    QStringLiteral("P_UNIT"),
                                     QStringLiteral("TVA"),   QStringLiteral("REMISE"), QStringLiteral("AVOIR"),
                                     QStringLiteral("CTL")};

} // namespace

const QString TfrmInsertLib::NoTextLinesMessage =
    QStringLiteral("Les lignes de ce document ne peuvent pas recevoir de libellé !");

TfrmInsertLib::TfrmInsertLib(QWidget *owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmInsertLib"));
    setWindowTitle(QStringLiteral("Insérer un libellé"));
    setFixedSize(440, 200);

    lLib = new QLabel(QStringLiteral("Taper le libllé à insérer dans la facture"), this);
    lLib->setObjectName(QStringLiteral("lLib"));
    mmLib = new QPlainTextEdit(this);
    mmLib->setObjectName(QStringLiteral("mmLib"));
    mmLib->setTabChangesFocus(true);
    QFont bold = mmLib->font();
    bold.setBold(true);
    mmLib->setFont(bold);
    QHBoxLayout *buttons = NewOkCancelRow(this, btnOk, btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lLib);
    layout->addWidget(mmLib, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, Command(this, &TfrmInsertLib::btnOkClick));
    Behaviour->formShow = [this] { FormShow(); };
}

void TfrmInsertLib::FormShow()
{
    mmLib->setFocus();
    if (!AcceptsTextLines(LineTable)) {
        // Refused before anything is typed; the dialog goes once the user has read why.
        btnOk->setEnabled(false);
        mmLib->setReadOnly(true);
        ShowInfo(NoTextLinesMessage);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    }
}

bool TfrmInsertLib::AcceptsTextLines(const QString &lineTable)
{
    CheckIdentifier(lineTable);
    Query q(DM->db(), QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS FIELD_NAME FROM RDB$RELATION_FIELDS "
                                     "WHERE RDB$RELATION_NAME=:TABLE_NAME"));
    q.setParam(QStringLiteral("TABLE_NAME"), lineTable.toUpper());
    DataSet fields = q.open();
    QStringList names;
    for (fields.first(); !fields.eof(); fields.next())
        names << fields.field(QStringLiteral("FIELD_NAME")).asString();
    for (const QString &column : TextLineColumns)
        if (!names.contains(column))
            return false;
    return true;
}

void TfrmInsertLib::btnOkClick()
{
    const QString text = mmLib->toPlainText().left(TextLength).trimmed();
    if (text.isEmpty()) {
        ShowInfo(QStringLiteral("Veuillez taper le libellé SVP !"));
        mmLib->setFocus();
        return;
    }
    if (!AcceptsTextLines(LineTable)) {
        ShowInfo(NoTextLinesMessage);
        return;
    }
    // A write the server refused has been told and rolled back: the dialog stays open.
    if (Write(text))
        accept();
}

bool TfrmInsertLib::Write(const QString &text)
{
    WaitCursor wait;
    const bool insert = EditMode == QLatin1String("I");
    // The renumbering and the new line are one write: a refused line must not leave the
    // following lines moved down for a later commit to store.
    const bool stored = DM->WriteAndCommit([&] {
        if (insert) {
            // Highest first, so that no two lines ever share a number.
            Query move(DM->db(), QStringLiteral("UPDATE ") + LineTable
                                     + QStringLiteral(" SET NUM=NUM + 1 WHERE ID_FACT=:ID_FACT AND NUM>=:NUM "
                                                      "ORDER BY NUM DESC"));
            move.setParam(QStringLiteral("ID_FACT"), IdFact);
            move.setParam(QStringLiteral("NUM"), LineNum);
            move.exec();
            Query add(DM->db(), QStringLiteral("INSERT INTO ") + LineTable
                                    + QStringLiteral(" (ID_FACT, NUM, ID_ART, DESIG, QTE, P_UNIT, TVA, REMISE, AVOIR, CTL) "
                                                     "VALUES (:ID_FACT, :NUM, :ID_ART, :DESIG, 0, 0, 0, 0, 0, '2')"));
            add.setParam(QStringLiteral("ID_FACT"), IdFact);
            add.setParam(QStringLiteral("NUM"), LineNum);
            add.setParam(QStringLiteral("ID_ART"), IdArt);
            add.setParam(QStringLiteral("DESIG"), text);
            add.exec();
        } else {
            Query change(DM->db(), QStringLiteral("UPDATE ") + LineTable
                                       + QStringLiteral(" SET DESIG=:DESIG WHERE ID_FACT=:ID_FACT AND NUM=:NUM"));
            change.setParam(QStringLiteral("DESIG"), text);
            change.setParam(QStringLiteral("ID_FACT"), IdFact);
            change.setParam(QStringLiteral("NUM"), LineNum);
            ExecOnRow(change);
        }
    });
    if (LinesDataset)
        LinesDataset->refresh();
    return stored;
}
