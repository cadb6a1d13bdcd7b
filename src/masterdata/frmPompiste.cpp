/*
 * Edits one attendant's name and free information, and inserts or updates his row. CheckFields
 * puts the name in its stored form and refuses an empty one; WriteRow then stores the boxes
 * without testing them again, so the check has to come first. ShowFields and ClearFields fill the
 * same two boxes, from the current row or with nothing.
 */
#include "masterdata/frmPompiste.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"
#include "masterdata/frmListPompiste.h"

#include <QLineEdit>

// The key is left out. WriteRow's INSERT and UPDATE set these same two columns, so a new column
// must be added in all three places; the list's delete rule follows this one.
QStringList TfrmPompiste::WrittenColumns()
{
    return {QStringLiteral("NOM"), QStringLiteral("INFOS")};
}

CardDescription TfrmPompiste::Description()
{
    CardDescription d;
    d.name = QStringLiteral("frmPompiste");
    d.caption = QStringLiteral("Fiche Pompiste");
    d.rightsKey = QStringLiteral("mnPompiste");
    // The same order as the list, so previous and next move by name.
    d.sql = QStringLiteral("SELECT * FROM T_POMPISTE ORDER BY NOM");
    d.idField = QStringLiteral("ID_POMPISTE");
    d.generator = QStringLiteral("GEN_ID_POMPISTE");
    d.size = QSize(480, 170);
    d.closeQuestion = QStringLiteral("Voulez-vous enregistrer les modifications apportées au vendeur ?");
    d.startOnLastRow = true;
    d.warnOnRefusal = true;
    // The list's rule calls WrittenColumns() in turn. That function calls neither description, so
    // the two classes do not go round in a circle.
    d.deleteRule = TfrmListPompiste::AttendantDeleteRule();
    d.writtenColumns = WrittenColumns();
    return d;
}

TfrmPompiste::TfrmPompiste(QWidget *owner) : TRecordWindow(owner, Description())
{
    btnAdd->setToolTip(QStringLiteral("Saisir un nouveau pompiste"));
    btnPrior->setToolTip(QStringLiteral("Pompiste précédent"));
    btnNext->setToolTip(QStringLiteral("Pompiste suivant"));
    edNom = new QLineEdit(pnlMain);
    edNom->setObjectName(QStringLiteral("edNom"));
    edNom->setMaxLength(NameLength);
    TypeInCapitals(edNom);
    edInfos = new QLineEdit(pnlMain);
    edInfos->setObjectName(QStringLiteral("edInfos"));
    edInfos->setMaxLength(InfosLength);
    TypeInCapitals(edInfos);
    AddField(QStringLiteral("Nom : "), edNom);
    AddField(QStringLiteral("Autres infos.: "), edInfos);
}

QWidget *TfrmPompiste::FirstField()
{
    return edNom;
}

void TfrmPompiste::ShowFields(bool hasRow)
{
    // Without a row the fields are not read at all and the boxes are emptied.
    edNom->setText(hasRow ? Rows().field(QStringLiteral("NOM")).asString().trimmed() : QString());
    edInfos->setText(hasRow ? Rows().field(QStringLiteral("INFOS")).asString().trimmed() : QString());
}

void TfrmPompiste::ClearFields()
{
    edNom->clear();
    edInfos->clear();
}

bool TfrmPompiste::CheckFields()
{
    // Trimmed before the test, so a name made of blanks is refused too: "  ali " becomes "ALI",
    // and "   " becomes empty.
    edNom->setText(edNom->text().toUpper().trimmed());
    if (edNom->text().isEmpty())
        return RefuseSave(QStringLiteral("Le Nom du pompiste est manquant !"), edNom);
    return true;
}

qint64 TfrmPompiste::WriteRow(bool insert, qint64 id)
{
    // One object serves twice: unchanged() lengthens the UPDATE's WHERE clause here, and bind()
    // below fills in the values for it.
    const RowAsRead read = AsRead();
    Query q(DM->db(), insert ? QStringLiteral("INSERT INTO T_POMPISTE (ID_POMPISTE, NOM, INFOS) "
                                              "VALUES (:ID_POMPISTE, :NOM, :INFOS) RETURNING ID_POMPISTE")
                             : QStringLiteral("UPDATE T_POMPISTE SET NOM=:NOM, INFOS=:INFOS WHERE ID_POMPISTE=:ID_POMPISTE")
                                 + read.unchanged());
    q.setParam(QStringLiteral("ID_POMPISTE"), id);
    q.setParam(QStringLiteral("NOM"), edNom->text().trimmed());
    q.setParam(QStringLiteral("INFOS"), edInfos->text().trimmed());
    if (insert)
        return InsertReturningKey(q, d.idField);
    // An insert has already returned: its statement carries no such condition to bind.
    read.bind(q);
    ExecOnRow(q);
    return id;
}
