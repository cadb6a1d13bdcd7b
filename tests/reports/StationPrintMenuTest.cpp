// The print menu's station reports on a database the program made: each entry opens its
// report, prepared from the day entered, in the preview window.
#include "StationDayData.h"

#include "forms/WindowRegistry.h"
#include "reports/frmPreview.h"

using namespace reports_test;

class StationPrintMenuTest : public StationDayData {};

TEST_F(StationPrintMenuTest, EachEntryPreviewsItsReport)
{
    const struct {
        const char *command, *caption, *element, *text;
    } cases[] = {
        {"mnPrintChifAff", "Etat du chiffre d'affaire - 1 page", "lTotal", "TOTAL GENERAL : 28 113.80"},
        {"mnPrintSit_Livraison", "Situation des Livraisons - 1 page", "sMontant", "226 100.00"},
        {"mnPrintRecap_J", "Récap. Journalière - 1 page", "lRecapMt_6", "31 500.25"},
        {"mnPrintReg_VRS", "Registre des Versements - 1 page", "lSF_2", "8090"},  // 3 800 + 5 050 - 760
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const WindowRegistry::ReportOpener open = WindowRegistry::FindReport(QLatin1String(c.command));
        ASSERT_TRUE(open);
        QString caption;
        QStringList texts;
        Modal::clearHistory();
        Modal::answer(test::onWindow<TfrmPreview>([&](TfrmPreview &preview) {
            caption = preview.windowTitle();
            texts = preview.Report->QRPrinter->texts(QLatin1String(c.element));
        }));
        // The period and the day are the dialog's; the day reports take its last date.
        WindowRegistry::ReportRequest request;
        request.from = day(10);
        request.to = day(10);
        request.supplierId = 1;
        request.supplierName = QStringLiteral("NAFTAL");
        open(nullptr, request);
        EXPECT_TRUE(test::shownMessages().isEmpty());
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(texts, QStringList{QString::fromUtf8(c.text)});
    }
}
