/*
 * Adds two free text boxes, e-mail and web site, to the shared partner card and supplies the FFR
 * statements for suppliers. It overrides no check, so both texts are saved as typed, even when
 * empty. The shared columns in the SQL are bound outside this class.
 */
#include "masterdata/frmFour.h"

#include "kernel/db/Query.h"

#include <QLineEdit>
#include <QPushButton>

TfrmFour::TfrmFour(QWidget *owner) : TPartnerCard(owner, SupplierKind, PartnerDescription(SupplierKind))
{
    btnAdd->setToolTip(QStringLiteral("Ajouter un nouveau fournisseur"));
    btnDelete->setToolTip(QStringLiteral("Retirer le fournisseurt"));
    btnMenu->setText(QStringLiteral("&Menu..."));

    edEmail = new QLineEdit(pnlMain);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edWeb = new QLineEdit(pnlMain);
    edWeb->setObjectName(QStringLiteral("edWeb"));

    // The boxes must exist before this call, which takes their pointers. The customer card fills
    // the other two groups and leaves this middle one empty.
    LayOutFields({}, {{QStringLiteral("Email : "), edEmail}, {QStringLiteral("Site Web : "), edWeb}}, {});
}

void TfrmFour::ShowOwnFields(bool hasRow)
{
    edEmail->setText(hasRow ? Rows().field(QStringLiteral("EMAIL")).asString() : QString());
    edWeb->setText(hasRow ? Rows().field(QStringLiteral("SITE")).asString() : QString());
}

void TfrmFour::ClearOwnFields()
{
    edEmail->clear();
    edWeb->clear();
}

QString TfrmFour::InsertSql() const
{
    return QStringLiteral("INSERT INTO FFR     (ID_FOUR, NOM, ADR, ID_WIL, TEL, FAX,      EMAIL, SITE, OLDSOLDE,      "
                          "RC, MF, AI, ID_USER, DATEC, DATEM) VALUES(:ID_FOUR, :NOM, :ADR, :ID_WIL, :TEL, :FAX,        "
                          ":EMAIL, :SITE, :OLDSOLDE,        :RC, :MF, :AI, :ID_USER, :DATEC, :DATEM )");
}

// DATEC is missing here, so an update keeps the value given at the insert.
QString TfrmFour::UpdateSql() const
{
    return QStringLiteral("UPDATE FFR SET NOM=:NOM, ADR=:ADR, ID_WIL=:ID_WIL, TEL=:TEL, FAX=:FAX, RC=:RC, MF=:MF, AI=:AI, "
                          "EMAIL=:EMAIL, SITE=:SITE, OLDSOLDE=:OLDSOLDE, ID_USER=:ID_USER, DATEM=:DATEM WHERE ID_FOUR=:ID_FOUR");
}

void TfrmFour::BindOwnFields(Query &q)
{
    q.setParam(QStringLiteral("EMAIL"), edEmail->text());
    q.setParam(QStringLiteral("SITE"), edWeb->text());
}
