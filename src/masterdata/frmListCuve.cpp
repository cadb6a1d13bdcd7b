#include "masterdata/frmListCuve.h"

#include "core/Format.h"
#include "core/Modal.h"
#include "core/WindowRegistry.h"
#include "masterdata/frmCuve.h"

REGISTER_WINDOW("mnListCuve", TfrmListCuve);

DeleteRule TfrmListCuve::TankDeleteRule()
{
    DeleteRule rule;
    rule.usageSql = QStringLiteral("SELECT FIRST 1 ID_CPT FROM T_CPT WHERE ID_CUVE=:ID");
    rule.statements = {QStringLiteral("DELETE FROM T_CUVE WHERE ID_CUVE=:ID")};
    return rule;
}

ListDescription TfrmListCuve::Description()
{
    ListDescription d;
    d.name = QStringLiteral("frmListCuve");
    d.caption = QStringLiteral("Listing des Cuves");
    d.rightsKey = QStringLiteral("mnListCuve");
    d.sql = QStringLiteral("SELECT * FROM T_CUVE ORDER BY NO_ORD");
    d.idField = QStringLiteral("ID_CUVE");
    d.labelField = QStringLiteral("LIBELLE");
    d.gridName = QStringLiteral("grdCuve");
    auto column = [](const QString &field, const QString &title, int width, Qt::Alignment alignment) {
        DataSetColumn c;
        c.field = field;
        c.title = title;
        c.width = width;
        c.alignment = alignment;
        return c;
    };
    auto litres = [&](const QString &field, const QString &title) {
        DataSetColumn c = column(field, title, 100, Qt::AlignCenter);
        c.format = [](const Field &f) { return FormatIntAmount(f.asInteger()); };
        return c;
    };
    d.columns = {column(QStringLiteral("NO_ORD"), QStringLiteral("N° Ordre"), 70, Qt::AlignCenter),
                 column(QStringLiteral("LIBELLE"), QStringLiteral("Cuve"), 200, Qt::AlignLeft | Qt::AlignVCenter),
                 litres(QStringLiteral("VOLUME"), QStringLiteral("Contenance")),
                 litres(QStringLiteral("QT_ST"), QStringLiteral("Qté en stock"))};
    d.size = QSize(540, 360);
    d.countText = QStringLiteral(" Cuves");
    d.printTitle = d.caption;
    d.deleteRule = TankDeleteRule();
    return d;
}

TfrmListCuve::TfrmListCuve(QWidget *owner) : TListWindow(owner, Description())
{
    grdCuve = Grid;
}

qint64 TfrmListCuve::OpenCard(qint64 id)
{
    TfrmCuve card(this);
    card.CurrentId = id;
    Modal::exec(&card);
    return id;
}
