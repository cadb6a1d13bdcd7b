// The refusal a window shows when the user may not write in it.
#include "forms/WriteRights.h"

#include "kernel/Command.h"
#include "kernel/Modal.h"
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

