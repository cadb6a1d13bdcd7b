// The print menu's station reports on a database the script made: each one the menu opens
// shows the server's message about the older layout and opens no preview.
#include "StationReportsTestSupport.h"

#include "forms/WindowRegistry.h"
#include "reports/frmPreview.h"

using namespace reports_test;

class StationPrintMenuTest : public OldLayoutTest {};

TEST_F(StationPrintMenuTest, OlderLayoutMissingShowsTheServerMessage)
{
    useScriptDatabase();
    const struct {
        const char *command, *missing;
    } cases[] = {{"mnPrintChifAff", "ID_CARB"}, {"mnPrintSit_Livraison", "ID_CARB"}, {"mnPrintRecap_J", "T_TYPE_TAC"}, {"mnPrintReg_VRS", "ID_CARB"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const WindowRegistry::ReportOpener open = WindowRegistry::FindReport(QLatin1String(c.command));
        ASSERT_TRUE(open);
        Modal::clearHistory();
        Modal::answer(test::pressButton(QStringLiteral("OK")));
        WindowRegistry::ReportRequest request;
        request.from = QDate(2026, 3, 1);
        request.to = QDate(2026, 3, 2);
        request.supplierId = 1;
        request.supplierName = QStringLiteral("Naftal");
        open(nullptr, request);
        const QStringList shown = test::shownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QLatin1String(c.missing))) << shown[0].toStdString();
        EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<TfrmPreview *>(w), nullptr);
    }
}
