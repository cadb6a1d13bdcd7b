#include "kernel/db/ListStatement.h"

#include <gtest/gtest.h>

namespace {
const QString Tanks = QStringLiteral("SELECT * FROM T_CUVE");
}

// A click on a title sorts by its column: a first click ascending, a second on the same
// column descending, a third ascending again; another column starts ascending.
TEST(ListStatement, TitleClicksToggleTheOrderOfTheirColumnOnly)
{
    struct Case {
        const char *order, *field, *expected;
    } cases[] = {
        {"NO_ORD", "LIBELLE", "LIBELLE"},
        {"LIBELLE", "libelle", "LIBELLE DESCENDING"},
        {" LIBELLE ", "LIBELLE", "LIBELLE DESCENDING"},
        {"LIBELLE DESCENDING", "LIBELLE", "LIBELLE"},
        {"NOM, PRENOM", "NOM", "NOM"},
        {"TYPE_ART, ID_ART", "TYPE_ART, ID_ART", "TYPE_ART, ID_ART DESCENDING"},
        // A list shown in the server's order has no sort to toggle.
        {"", "LIBELLE", ""},
    };
    for (const Case &c : cases) {
        ListStatement s{Tanks, QStringLiteral("ID_CUVE>:ID"), QString::fromUtf8(c.order)};
        s.sortBy(QString::fromUtf8(c.field));
        EXPECT_EQ(s.order, QString::fromUtf8(c.expected)) << c.order << " / " << c.field;
        EXPECT_EQ(s.select, Tanks);
        EXPECT_EQ(s.condition, QStringLiteral("ID_CUVE>:ID"));
    }
}

// The text put together from the parts: WHERE and ORDER BY only for the parts there are.
// A new condition takes the place of the old one and keeps the order.
TEST(ListStatement, TextJoinsThePartsAndANewConditionReplacesTheOld)
{
    struct Case {
        const char *condition, *order, *text;
    } cases[] = {
        {"", "", "SELECT * FROM T_CUVE"},
        {"", "NO_ORD", "SELECT * FROM T_CUVE ORDER BY NO_ORD"},
        {"ID_CARB=:ID_CARB", "", "SELECT * FROM T_CUVE WHERE ID_CARB=:ID_CARB"},
        {"(A=1) OR (B=2)", "LIBELLE DESCENDING", "SELECT * FROM T_CUVE WHERE (A=1) OR (B=2) ORDER BY LIBELLE DESCENDING"},
    };
    for (const Case &c : cases) {
        const ListStatement s{Tanks, QString::fromUtf8(c.condition), QString::fromUtf8(c.order)};
        EXPECT_EQ(s.text(), QString::fromUtf8(c.text));
    }

    ListStatement s{Tanks, QStringLiteral("ID_CARB=:ID_CARB"), QStringLiteral("NO_ORD")};
    s.sortBy(QStringLiteral("LIBELLE"));
    s.condition = QStringLiteral("LIBELLE STARTING WITH :TYPED");
    EXPECT_EQ(s.text(), QStringLiteral("SELECT * FROM T_CUVE WHERE LIBELLE STARTING WITH :TYPED ORDER BY LIBELLE"));
    s.condition.clear();
    EXPECT_EQ(s.text(), QStringLiteral("SELECT * FROM T_CUVE ORDER BY LIBELLE"));
}
