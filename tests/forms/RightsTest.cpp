// The users' write rights, as the rows of T_SECUR give them to the rights the data module
// read at log-on; asking them tells the user nothing.
#include "rules/Rights.h"

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "kernel/db/Query.h"
#include "support/DataModuleDatabase.h"
#include "support/TestDatabase.h"
#include "support/TestSupport.h"

using namespace test;

namespace {

class RightsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
    }
    void TearDown() override
    {
        AllRights = false;
        dm->Rollback();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->db(); }

    static inline TDM *dm = nullptr;
};

} // namespace

TEST_F(RightsTest, AUsersRowForTheItemGrantsOrRefusesAndNoRowGrants)
{
    EXPECT_TRUE(Rights::IsMainMenuItem("mnListFact"));
    EXPECT_TRUE(Rights::IsMainMenuItem("MNINDEX"));
    EXPECT_TRUE(Rights::IsMainMenuItem("Distribution1"));   // top items count
    EXPECT_FALSE(Rights::IsMainMenuItem("btnIndex"));        // toolbar buttons do not

    EXPECT_TRUE(Rights::IsKnownItem("REPRINT_ANY"));
    EXPECT_TRUE(Rights::IsKnownItem("mnListFact"));
    EXPECT_FALSE(Rights::IsKnownItem("mnInconnu"));
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("REPRINT_ANY", 0, AllRights));
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListFact", 0, AllRights));
    // An unknown name is granted like one without a row; the rules tell no one of it
    // (the windows' HasWriteRight does).
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnInconnu", 0, AllRights));
    EXPECT_TRUE(shownMessages().isEmpty());

    // A rule reaches the check only through the rights query, which never loads one.
    run(db(), "INSERT INTO T_SECUR (ID_SECUR, ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
              "VALUES (1, 0, 'MNLISTFACT', 1, 0, 0, 0)");
    run(db(), "INSERT INTO T_SECUR (ID_SECUR, ID_USER, OBJECT_NAME, TYPE_ACCES, TV_LEVEL, NB_CHILD, OBJECT_TYPE) "
              "VALUES (2, 0, 'MNLISTBL', 2, 0, 0, 0)");
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListFact", 0, AllRights));
    const DataSet kept = dm->qSecur;
    dm->qSecur = Query(db(), "SELECT * FROM T_SECUR").open();
    EXPECT_FALSE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListFact", 0, AllRights));
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListBL", 0, AllRights));
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListFact", 3, AllRights));
    AllRights = true;
    EXPECT_TRUE(Rights(dm->db(), dm->qSecur).HasWriteAccess("mnListFact", 0, AllRights));
    AllRights = false;
    dm->qSecur = kept;
    db().rollback();  // the rules were for the rights query only
}
