// A list shows a few columns of its rows, and deletes the row it stands on. Another station
// may have changed that row since the list read it, in a column the list does not show:
// the delete compares every column the row's card compares, read with the list's rows, and
// refuses when one of them changed (the two-station table holds those deletes).
#include "PurchaseData.h"
#include "app/frmListUsers.h"
#include "app/frmUsers.h"
#include "kernel/db/ListStatement.h"
#include "masterdata/Partners.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmCompteur.h"
#include "masterdata/frmCuve.h"
#include "masterdata/frmGrpPPiste.h"
#include "masterdata/frmListCarb.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListCompteur.h"
#include "masterdata/frmListCuve.h"
#include "masterdata/frmListFour.h"
#include "masterdata/frmListGrpPpiste.h"
#include "masterdata/frmListPompiste.h"
#include "masterdata/frmListTac.h"
#include "masterdata/frmListType_Money.h"
#include "masterdata/frmListWilaya.h"
#include "masterdata/frmPompiste.h"
#include "masterdata/frmTac.h"
#include "masterdata/frmTypeMoney.h"
#include "masterdata/frmWilaya.h"
#include "patterns/RecordWindow.h"
#include "purchases/frmListMvtStk.h"
#include "purchases/frmMvtStk.h"
#include "station/frmDep.h"
#include "station/frmListDep.h"
#include "station/frmListMvtStk_Carb.h"
#include "station/frmMvtStk_Carb.h"

#include <functional>

using namespace test;

namespace {

struct ListAndCard {
    const char *name;
    std::function<ListDescription()> list;
    std::function<CardDescription()> card;
};

const ListAndCard ListsAndCards[] = {
    {"customers", TfrmListClient::Description, [] { return TPartnerCard::PartnerDescription(CustomerKind); }},
    {"suppliers", TfrmListFour::Description, [] { return TPartnerCard::PartnerDescription(SupplierKind); }},
    {"fuels", TfrmListCarb::Description, TfrmCarb::Description},
    {"tanks", TfrmListCuve::Description, TfrmCuve::Description},
    {"meters", TfrmListCompteur::Description, TfrmCompteur::Description},
    {"attendant groups", TfrmListGrpPpiste::Description, TfrmGrpPPiste::Description},
    {"attendants", TfrmListPompiste::Description, TfrmPompiste::Description},
    {"vouchers", TfrmListTac::Description, TfrmTac::Description},
    {"regions", TfrmListWilaya::Description, TfrmWilaya::Description},
    {"denominations", TfrmListType_Money::Description, TfrmTypeMoney::Description},
    {"users", TfrmListUsers::Description, TfrmUsers::Description},
    {"expenses", TfrmListDep::Description, TfrmDep::Description},
    {"article stock adjustments", TfrmListMvtStk::Description, TfrmMvtStk::Description},
    {"fuel stock adjustments", TfrmListMvtStk_Carb::Description, TfrmMvtStk_Carb::Description},
};

class ListDeletes : public PurchaseData {};

TEST_F(ListDeletes, EveryListReadsAndComparesTheColumnsItsCardCompares)
{
    for (const ListAndCard &c : ListsAndCards) {
        SCOPED_TRACE(c.name);
        const ListDescription list = c.list();
        const CardDescription card = c.card();
        ASSERT_FALSE(card.writtenColumns.isEmpty());
        for (const QString &column : card.writtenColumns)
            EXPECT_TRUE(list.deleteRule.comparedColumns.contains(column, Qt::CaseInsensitive)) << column.toStdString();
        // The list's statement as it opens, without its rows (a list that builds its own
        // statement at each read, as the expenses and the stock movements do, is read by
        // the two-station cases instead).
        if (list.statement.select.trimmed().isEmpty())
            continue;
        const DataSet read = Query(db(), ListStatement{list.statement.select, QStringLiteral("1=0"), {}}.text()).open();
        for (const QString &column : list.deleteRule.comparedColumns)
            EXPECT_TRUE(read.hasField(column)) << column.toStdString();
    }
}

} // namespace
