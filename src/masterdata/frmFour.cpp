#include "masterdata/frmFour.h"

#include "core/db/Query.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

CardDescription SupplierCard()
{
    CardDescription d = TPartnerCard::PartnerDescription(SupplierKind);
    d.name = QStringLiteral("frmFour");
    d.caption = QStringLiteral("Fiche Fournisseur");
    d.sql = QStringLiteral("SELECT * FROM FFR");
    return d;
}

} // namespace

TfrmFour::TfrmFour(QWidget *owner) : TPartnerCard(owner, SupplierKind, SupplierCard())
{
    btnAdd->setToolTip(QStringLiteral("Ajouter un nouveau fournisseur"));
    btnDelete->setToolTip(QStringLiteral("Retirer le fournisseurt"));
    btnMenu->setText(QStringLiteral("&Menu..."));

    edEmail = new QLineEdit(pnlMain);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edWeb = new QLineEdit(pnlMain);
    edWeb->setObjectName(QStringLiteral("edWeb"));

    AddField(QStringLiteral("Code : "), ReadOnlyBox(edCode));
    AddField(QStringLiteral("Nom/R.Soc.: "), edRS);
    AddField(QStringLiteral("Adresse : "), edAdr);
    AddLookupRow(QStringLiteral("Wilaya : "), cmbWil, btnWil);
    AddField(QStringLiteral("Téléphone : "), edTel);
    AddField(QStringLiteral("Fax : "), edFax);
    AddField(QStringLiteral("Email : "), edEmail);
    AddField(QStringLiteral("Site Web : "), edWeb);
    AddField(QStringLiteral("R.C : "), edRC);
    AddField(QStringLiteral("M.F : "), edMF);
    AddField(QStringLiteral("A.I : "), edAI);
    AddBalanceRows();
    setFixedSize(sizeHint().expandedTo(QSize(520, 0)));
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
