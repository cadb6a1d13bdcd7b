// The write right a window asks for, and the refusal it shows when the user may not write.
#include "forms/WriteRights.h"

#include "ui/Command.h"
#include "session/DataModule.h"
#include "ui/Modal.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

using namespace test;

namespace {

class WriteRefusalTest : public WindowTest {};

} // namespace

TEST_F(WriteRefusalTest, TheRefusalIsToldOnceAndEndsTheCommand)
{
    Modal::answer(pressButton("OK"));
    // Inside a guarded command the refusal ends the action, with no second message.
    bool reachedAfterRefusal = false;
    EXPECT_FALSE(RunCommand([&] {
        DenyWrite();
        reachedAfterRefusal = true;
    }));
    EXPECT_FALSE(reachedAfterRefusal);
    EXPECT_EQ(shownMessages(), QStringList{"Alerte de sécurité : Ecriture non autorisée !"});
}


// A window asking the right of a name that is no menu item tells the user, in the words
// the program always used, and goes on with the right as granted without a row.
TEST_F(WriteRefusalTest, AnUnknownItemIsToldAndKnownOnesAreNot)
{
    sharedDataModule();
    EXPECT_TRUE(HasWriteRight("mnListFact"));
    EXPECT_TRUE(HasWriteRight("REPRINT_ANY"));
    EXPECT_TRUE(shownMessages().isEmpty());
    Modal::answer(pressButton("OK"));
    EXPECT_TRUE(HasWriteRight("mnInconnu"));
    EXPECT_EQ(shownMessages(), QStringList{"Menu inconnu ... mnInconnu"});
}
