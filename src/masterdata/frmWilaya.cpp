/*
 * Edits one region of T_WIL, its code and its name, on rows lent by the region list. ShowFields
 * copies the current row into the two boxes, CheckFields trims them and refuses a missing or
 * already used code or a missing name, and WriteRow then stores the boxes as they stand. That
 * order matters, since WriteRow neither trims nor checks.
 */
#include "masterdata/frmWilaya.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "masterdata/frmListWilaya.h"

#include <QLineEdit>
#include <QPushButton>

QStringList TfrmWilaya::WrittenColumns()
{
    return {QStringLiteral("CODE"), QStringLiteral("LIBELLE")};
}

// No SELECT is given here: the rows come in through the constructor, already read by the list.
CardDescription TfrmWilaya::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmWilaya");
    d.caption = QStringLiteral("Fiche Wilaya");
    d.rightsKey = QStringLiteral("mnWilaya");
    d.idField = QStringLiteral("ID_WIL");
    d.generator = QStringLiteral("GEN_ID_WIL");
    d.size = QSize(460, 170);
    d.addCaption = QStringLiteral("&Nouvelle");
    // The card shows the list's current region: it moves through nothing else.
    d.hasNavigation = false;
    d.deleteRule = TfrmListWilaya::WilayaDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmWilaya::TfrmWilaya(QWidget *owner, DataSetModel *rows) : TRecordWindow(owner, Description(), rows)
{
    btnAdd->setText(QStringLiteral("Nouvelle"));
    btnAdd->setToolTip(QStringLiteral("Nouvelle wilaya"));
    btnDelete->setToolTip(QStringLiteral("Supprimer la wilaya"));
    btnClose->setToolTip(QStringLiteral("Quitter cet écran"));
    edCode = new QLineEdit(pnlMain);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(10);
    edCode->setMaximumWidth(60);
    edLib = new QLineEdit(pnlMain);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(40);
    TypeInCapitals(edLib);
    AddField(QStringLiteral("Code : "), edCode);
    AddField(QStringLiteral("Libellé : "), edLib);
}

void TfrmWilaya::ShowFields(bool hasRow)
{
    // The code is trimmed for display, so blanks stored around it neither use up the ten
    // characters of the box nor come back on the next save.
    edCode->setText(hasRow ? Rows().field(QStringLiteral("CODE")).asString().trimmed() : QString());
    edLib->setText(hasRow ? Rows().field(QStringLiteral("LIBELLE")).asString() : QString());
}

void TfrmWilaya::ClearFields()
{
    edCode->clear();
    edLib->clear();
}

QWidget *TfrmWilaya::FirstField()
{
    return edCode;
}

// Differs from FirstField: the code has the focus order's first place, while this hands over the
// name.
QWidget *TfrmWilaya::EditField()
{
    return edLib;
}

QString TfrmWilaya::WilayaCodeTakenMessage(const QString &code, qint64 exceptId)
{
    // The key test leaves out the region being edited, which would otherwise clash with its own
    // code. The cast types the parameter as ten characters, the same limit edCode puts on typing.
    Query q(DM->db(), QStringLiteral("SELECT CODE, LIBELLE FROM T_WIL WHERE ID_WIL<>:ID_WIL AND CODE=CAST(:CODE AS VARCHAR(10))"));
    q.setParam(QStringLiteral("ID_WIL"), exceptId);
    q.setParam(QStringLiteral("CODE"), code);
    DataSet other = q.open();
    // An empty text means the code is free, so callers test the message itself; otherwise it names
    // the region that holds the code, as stored.
    if (other.isEmpty())
        return {};
    return QStringLiteral("Le code wilaya existe déjà !\r\rWilaya : ") + other.field(QStringLiteral("CODE")).asString()
           + QStringLiteral(" - ") + other.field(QStringLiteral("LIBELLE")).asString();
}

bool TfrmWilaya::CheckFields()
{
    // Trimmed before the tests, so a code made of blanks counts as missing and " 16" is compared
    // as "16".
    edCode->setText(edCode->text().trimmed());
    edLib->setText(edLib->text().trimmed());
    if (edCode->text().isEmpty())
        return RefuseField(edCode, QStringLiteral("Le code wilaya est manquant !"));
    // A new region is compared with every region, the one shown before included.
    const QString taken = WilayaCodeTakenMessage(edCode->text(), EditMode() == QLatin1String("I") ? -1 : CurrentId);
    if (!taken.isEmpty())
        return RefuseField(edCode, taken);
    if (edLib->text().isEmpty())
        return RefuseField(edLib, QStringLiteral("Le libellé de la wilaya est est manquant !"));
    return true;
}

qint64 TfrmWilaya::WriteRow(bool insert, qint64 id)
{
    const RowAsRead read = AsRead();
    // Only the UPDATE carries the condition from read.unchanged(): it finds the region while the
    // row still holds what the card read of it.
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_WIL       (ID_WIL, CODE, LIBELLE ) VALUES(:ID_WIL, :MyCode, "
                                              ":MyLib) RETURNING ID_WIL")
                             : QStringLiteral("UPDATE T_WIL SET CODE=:myCode, LIBELLE=:myLib WHERE ID_WIL=:ID_WIL")
                                 + read.unchanged());
    q.setParam(QStringLiteral("ID_WIL"), id);
    q.setParam(QStringLiteral("MyCode"), edCode->text());
    q.setParam(QStringLiteral("MyLib"), edLib->text());
    if (insert)
        return InsertReturningKey(q, d.idField);
    // Must follow the text built with read.unchanged(), whose added parameters are filled here,
    // and precede the execution.
    read.bind(q);
    ExecOnRow(q);
    return id;
}
