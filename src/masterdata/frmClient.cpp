/*
 * Fills in the customer's half of a partner card whose shared boxes, such as the address, region,
 * MF and AI, come from TPartnerCard. A row of FCL is shown in the family, NIS and credit limit
 * boxes, checked together with some shared boxes, then written through one of two statements.
 * Those statements name shared columns as well, but only three parameters are bound here, so the
 * rest have to be bound by the code that runs them.
 */
#include "masterdata/frmClient.h"

#include "controls/NimraNumEdit.h"
#include "ui/Command.h"
#include "forms/Widgets.h"
#include "kernel/db/Query.h"
#include "patterns/frmListTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// One query serves both the first loading and the reload after the family table was opened, so the
// box keeps the same order each time.
const QString Families = QStringLiteral("SELECT * FROM T_FAM_CL ORDER BY LIBELLE");

} // namespace

TfrmClient::TfrmClient(QWidget *owner) : TPartnerCard(owner, CustomerKind, PartnerDescription(CustomerKind))
{
    btnAdd->setToolTip(QStringLiteral("Ajouter un nouveau client"));
    btnDelete->setToolTip(QStringLiteral("Retirer le client"));
    btnMenu->setToolTip(QStringLiteral("Menu..."));

    cmbFam = new QComboBox(pnlMain);
    cmbFam->setObjectName(QStringLiteral("cmbFam"));
    btnFam = new QPushButton(QStringLiteral("..."), pnlMain);
    btnFam->setObjectName(QStringLiteral("btnFam"));
    edNIS = new QLineEdit(pnlMain);
    edNIS->setObjectName(QStringLiteral("edNIS"));
    edNIS->setMaxLength(20);
    edNIS->setMaximumWidth(220);
    edSeuil = NewCompactAmountBox(pnlMain, QStringLiteral("edSeuil"));

    LayOutFields({{QStringLiteral("Famille : "), cmbFam, btnFam}}, {},
                 {{QStringLiteral("N.I.S : "), edNIS}, {QStringLiteral("Crédit Max. : "), edSeuil}});

    connect(btnFam, &QPushButton::clicked, this, Command(this, &TfrmClient::btnFamClick));
}

void TfrmClient::OpenLookups()
{
    // This override replaces the base version, so the partner card's own lookups are loaded only
    // through this call.
    TPartnerCard::OpenLookups();
    LoadLookup(cmbFam, Families, QStringLiteral("ID_FAM"), QStringLiteral("LIBELLE"));
}

void TfrmClient::btnFamClick()
{
    TfrmListTable::Open(this, QStringLiteral("T_FAM_CL"), QStringLiteral("ID_FAM"), QStringLiteral("Familles Clients"),
                        QStringLiteral("mnFam_Fcl"));
    // Reads the families again so that one added or renamed in the table window can be picked at
    // once.
    LoadLookup(cmbFam, Families, QStringLiteral("ID_FAM"), QStringLiteral("LIBELLE"));
}

void TfrmClient::ShowOwnFields(bool hasRow)
{
    const DataSet &r = Rows();
    // No row and a NULL family both become -1, the key for no choice.
    SetLookupKey(cmbFam, hasRow && !r.field(QStringLiteral("ID_FAM")).isNull() ? r.field(QStringLiteral("ID_FAM")).asInteger() : -1);
    edNIS->setText(hasRow ? r.field(QStringLiteral("NIS")).asString() : QString());
    edSeuil->setAsCurrency(hasRow ? r.field(QStringLiteral("CREDIT_MAX")).asAmount() : Amount());
}

void TfrmClient::ClearOwnFields()
{
    // A new customer keeps the family shown: customers are often entered family by family.
    edNIS->clear();
    edSeuil->setAsCurrency(Amount());
}

// The first failing check ends the save. A missing address or region refuses outright, while an MF
// or AI that is too long only asks and may be kept. An empty MF or AI raises no question, and the
// family is not required.
bool TfrmClient::CheckOwnFields()
{
    if (edAdr->text().isEmpty())
        return Refuse(QStringLiteral("L'adresse du client est manquante !"), edAdr);
    if (LookupKey(cmbWil) < 0)
        return Refuse(QStringLiteral("La wilaya du client est manquante !"), cmbWil);
    // The trimmed text goes back into the box before it is measured, so 15 characters and a
    // trailing space count as 15 and pass silently; 16 real characters bring the question.
    edMF->setText(edMF->text().trimmed());
    if (edMF->text().size() > MfLength
        && !GoOn(QStringLiteral("Le matricule fiscal dépasse les 15 chiffres !\rVoulez-vous continuer ?"), edMF))
        return false;
    edAI->setText(edAI->text().trimmed());
    if (edAI->text().size() > AiLength
        && !GoOn(QStringLiteral("L'Article d'Imposition dépasse les 11 chiffres !\rVoulez-vous continuer ?"), edAI))
        return false;
    return true;
}

QString TfrmClient::InsertSql() const
{
    return QStringLiteral("INSERT INTO FCL     (ID_CLIENT, NOM, ADR, ID_WIL, TEL, FAX,      ID_FAM, CREDIT_MAX, OLDSOLDE,      "
                          "RC, MF, AI, NIS, ID_USER, DATEC, DATEM) VALUES(:ID_CLIENT, :NOM, :ADR, :ID_WIL, :TEL, :FAX,        "
                          ":ID_FAM, :CREDIT_MAX, :OLDSOLDE,        :RC, :MF, :AI, :NIS, :ID_USER, :DATEC, :DATEM )");
}

// DATEC is set by the INSERT alone, so a later save leaves the value the row was created with.
QString TfrmClient::UpdateSql() const
{
    return QStringLiteral("UPDATE FCL SET NOM=:NOM, ADR=:ADR, ID_WIL=:ID_WIL, NIS=:NIS, TEL=:TEL, FAX=:FAX, RC=:RC, MF=:MF, "
                          "AI=:AI, OLDSOLDE=:OLDSOLDE, CREDIT_MAX=:CREDIT_MAX, ID_FAM=:ID_FAM,ID_USER=:ID_USER, DATEM=:DATEM "
                          "WHERE ID_CLIENT=:ID_CLIENT");
}

// All three names occur in both statements, so one binding serves insert and update; a parameter
// renamed in the SQL must be renamed here too.
void TfrmClient::BindOwnFields(Query &q)
{
    q.setParam(QStringLiteral("ID_FAM"), LookupKey(cmbFam));
    q.setParam(QStringLiteral("NIS"), edNIS->text());
    q.setParam(QStringLiteral("CREDIT_MAX"), edSeuil->AsCurrency());
}
