#include "patterns/frmInsertLib.h"
#include "kernel/Later.h"
#include "rules/DocumentStore.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "ui/Messages.h"
#include "kernel/WaitCursor.h"
#include "forms/Widgets.h"
#include "ui/DataSetModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
    if (!AcceptsTextLines(DM->db(), Kind)) {
        // Refused before anything is typed; the dialog goes once the user has read why.
        btnOk->setEnabled(false);
        mmLib->setReadOnly(true);
        ShowInfo(NoTextLinesMessage);
        Later::Call(this, [this] { reject(); });
    }
}

void TfrmInsertLib::btnOkClick()
{
    const QString text = mmLib->toPlainText().left(TextLength).trimmed();
    if (text.isEmpty()) {
        ShowInfo(QStringLiteral("Veuillez taper le libellé SVP !"));
        mmLib->setFocus();
        return;
    }
    if (!AcceptsTextLines(DM->db(), Kind)) {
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
        if (insert)
            InsertTextLine(DM->db(), Kind, IdFact, LineNum, IdArt, text);
        else
            ChangeTextLine(DM->db(), Kind, IdFact, LineNum, text);
    }, AfterRefusal::TypingKept);
    if (LinesDataset)
        LinesDataset->refresh();
    return stored;
}
