// The fuel station of the stock windows' tests for the rules' tests: its rows and what the
// tests commit on top of them are taken away after each test, since the other rules' tests
// start from the database as it was made.
#pragma once

#include "RulesFixture.h"
#include "support/FuelStationRows.h"

namespace test {

class StationRulesData : public FuelStockRows<FuelStationRows<RulesTest>> {
protected:
    void TearDown() override
    {
        db().rollback();
        for (const char *table : {"F_VCR_P_INFOS", "VCR_P", "T_TAC", "FVCR", "FCL", "FDEP", "F_INDEX", "MVT_STK_CARB", "FDET_H",
                                  "FENT_H", "FFR", "T_STK_INIT", "T_INVENT", "T_GRP_POMPISTE", "T_POMPISTE", "T_CPT", "T_CUVE",
                                  "T_CARB", "T_FAM_CARB", "T_TYPE_CARB"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        FuelStockRows::TearDown();
    }
};

} // namespace test
