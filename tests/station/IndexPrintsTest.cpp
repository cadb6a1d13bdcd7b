// The meter index window's print menu: each item asks for its period (and group where the
// report takes one) and previews its report with what was chosen; a cancelled dialog
// prints nothing; the takings report needs no dialog and takes the day shown.
//
// Readings of the day (fuel 1 at 22.00, fuel 2 at 49.94):
//   POMPE 1: shift 1 0 -> 100 (group 1 "ALI - BOB"), shift 2 100 -> 150 (group 2 "CHAFIK")
//   A POMPE 2: shift 1 0 -> 10 (group 2)
// Group 1 sold 100 l x 22.00 = 2 200.00 and paid 2 000.00 cash;
// group 2 sold 50 l x 22.00 + 10 l x 49.94 = 1 599.40 and paid 1 000.00 cash + 600.00 cheque.
#include "IndexFixture.h"

#include "masterdata/frmGetGrpPpiste.h"
#include "reports/frmPreview.h"
#include "reports/frmRptConsCarb.h"
#include "reports/frmRptConsCarbByCuve.h"
#include "reports/frmRptRecap_Vrs.h"
#include "reports/frmRptRecette_J.h"

#include <QDateEdit>
#include <QMenu>

using namespace test;

namespace {

// Shares one set of readings and payments among the tests. Each test queues its answers with
// Modal::answer first and triggers the menu item afterwards, because the dialog and the preview
// open, and are answered, before trigger() returns.
class IndexPrints : public IndexFixture {
protected:
    void SetUp() override
    {
        IndexFixture::SetUp();
        // The arguments run: row number, pump (11 is POMPE 1, 12 is A POMPE 2), day, shift,
        // opening and closing index, group, then the unit price, which is given only where it is
        // not 22.00. The expected amounts below are worked out from these rows, so changing one
        // means recomputing them.
        reading(1, 11, today, 1, 0, 100, 1);
        reading(2, 11, today, 2, 100, 150, 2);
        reading(3, 12, today, 1, 0, 10, 2, "49.94");
        payment(1, 1, today, "2000");
        payment(2, 2, today, "1000");
        // The last argument is the kind of payment: the 600 given kind 3 is expected under
        // lblKind3, and group 2's 1 000, which leaves it out, under lblKind0.
        payment(3, 2, today, "600", 3);
    }
    // Finds an action by object name among the menu's own entries, without descending into
    // submenus. It returns nullptr when there is none, and most callers use the result unchecked,
    // so a renamed action would crash those tests instead of failing an expectation.
    static QAction *item(QMenu *menu, const QString &name)
    {
        for (QAction *a : menu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // The pages the preview shows.
    static std::shared_ptr<rpt::PreparedReport> pagesOf(TfrmPreview &p) { return p.QRPreview->QRPrinter(); }
};

// Lets the takings test compare labels without depending on the order in which groups are printed.
// Each list is sorted on its own, so the comparison does not tie an amount to its group.
QStringList sortedTexts(QStringList l)
{
    l.sort();
    return l;
}

const QString ConsumptionTitle = QStringLiteral("Impression de l'état des consommations de carburant");

TEST_F(IndexPrints, BothMenusListTheReportsTheSubmenuHidingTheTakings)
{
    auto w = showIndex();
    const QStringList names = {"mnPrintConsCarb_Det", "mnPrintConsCarb_Glob", "mnRecapP_Det", "mnRecapP_Glob",
                               "mnRecapCuve_Det",     "mnPrintRecapVrs",      "mnPrintEtatRec"};
    // isVisible() on an action reads its own flag, so neither menu has to be open. The ASSERTs
    // come first because the lines after them dereference the actions.
    for (const QString &n : names) {
        SCOPED_TRACE(n.toStdString());
        ASSERT_NE(item(w->PopMenuPrint, n), nullptr);
        ASSERT_NE(item(w->mnPrint, n), nullptr);
        EXPECT_TRUE(item(w->PopMenuPrint, n)->isVisible());
        EXPECT_EQ(item(w->mnPrint, n)->isVisible(), n != QLatin1String("mnPrintEtatRec"));
        EXPECT_EQ(item(w->mnPrint, n)->text(), item(w->PopMenuPrint, n)->text());
    }
    EXPECT_EQ(item(w->mnPrint, "mnRecapCuve_Det")->text(), QStringLiteral("Récap. Détaillée par cuve"));
    // The cheque slip item is there, hidden, and does nothing.
    ASSERT_NE(item(w->mnPrint, "mnPrintBordereau"), nullptr);
    EXPECT_FALSE(item(w->mnPrint, "mnPrintBordereau")->isVisible());
    item(w->mnPrint, "mnPrintBordereau")->trigger();
}

TEST_F(IndexPrints, EachItemPreviewsItsReportWithTheChosenPeriodAndGroup)
{
    // One row per menu choice. Where groupBox is false, chosen is used only in the trace text. In
    // chosen and group, -1 stands for no particular group, and mnRecapP_Glob appears twice to
    // cover both a chosen group and none. The mnPrintRecapVrs row's detailed and heading values
    // are not checked.
    const struct {
        const char *item;
        QString title;
        bool groupBox;   // the dialog lets a group be chosen
        int chosen;      // the group chosen there
        const char *report;
        bool detailed;
        int group;       // what the report is given
        QString heading; // the report's group line
    } cases[] = {
        {"mnPrintConsCarb_Det", ConsumptionTitle, false, -1, "RptConsCarb", true, -1, QString()},
        {"mnPrintConsCarb_Glob", ConsumptionTitle, false, -1, "RptConsCarb", false, -1, QString()},
        {"mnRecapP_Det", ConsumptionTitle, true, 2, "RptConsCarb", true, 2, QStringLiteral("Pompistes : CHAFIK")},
        {"mnRecapP_Glob", ConsumptionTitle, true, 1, "RptConsCarb", false, 1, QStringLiteral("Pompistes : ALI - BOB")},
        {"mnRecapP_Glob", ConsumptionTitle, true, -1, "RptConsCarb", false, -1, QString()},
        {"mnRecapCuve_Det", QStringLiteral("Impression de l'état des consommations de carburant par cuve"), true, 2,
         "RptConsCarbByCuve", true, 2, QStringLiteral("Pompistes : CHAFIK")},
        {"mnPrintRecapVrs", ConsumptionTitle, true, 2, "RptRecap_Vrs", false, 2, QString()},
    };
    auto w = showIndex();
    // Both menus must lead to the same reports, so the seven rows are run twice, 14 previews in
    // all.
    for (QMenu *menu : {w->mnPrint, w->PopMenuPrint}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.chosen) + (menu == w->mnPrint ? " submenu" : " button"));
            Modal::answer(onWindow<TfrmGetGrpPpiste>([&](TfrmGetGrpPpiste &d) {
                EXPECT_EQ(d.lReport->text(), c.title);
                EXPECT_EQ(d.cmbGrp->isEnabled(), c.groupBox);
                EXPECT_EQ(d.lGrp->isEnabled(), c.groupBox);
                // The group and both dates must be back at their defaults on every opening; a
                // choice made in the previous round must not carry over.
                EXPECT_EQ(d.cmbGrp->KeyValue(), -1);
                EXPECT_EQ(d.edDateD->date(), today);
                EXPECT_EQ(d.edDateF->date(), today);
                // Only the start date moves, so DateD and DateF differ and a swap would show. The
                // day before has no readings or payments here, so the amounts stay those of today.
                d.edDateD->setDate(today.addDays(-1));
                if (c.groupBox)
                    d.cmbGrp->setKeyValue(c.chosen);
                d.btnOk->click();
            }));
            // Set on entry to the preview's handler. A failed ASSERT in there leaves only the
            // lambda, so this flag is what shows that a preview opened at all.
            bool previewed = false;
            Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &p) {
                previewed = true;
                ASSERT_NE(p.Report, nullptr);
                EXPECT_EQ(p.Report->name(), QLatin1String(c.report));
                auto pages = pagesOf(p);
                ASSERT_TRUE(pages);
                ASSERT_GE(pages->pageCount(), 1);
                // Both consumption reports, by pump and by tank, are expected to match this type;
                // the payments summary falls to the next branch. The lookup takes the first match
                // under the index window, so a report left over from an earlier round could be
                // checked against the wrong row.
                if (auto *r = w->findChild<TConsumptionReport *>()) {
                    EXPECT_EQ(r->IsDetailed, c.detailed);
                    EXPECT_EQ(r->IdGrp, c.group);
                    EXPECT_EQ(r->DateD, today.addDays(-1));
                    EXPECT_EQ(r->DateF, today);
                    EXPECT_EQ(pages->texts("lblGrp"), QStringList{c.heading});
                    // The comparison is exact, including the blank at the end of "Compteurs ".
                    EXPECT_EQ(pages->texts("lblCol1"),
                              QStringList{c.detailed ? QStringLiteral("Compteurs ") : QStringLiteral("Carburants")});
                } else if (auto *v = w->findChild<TfrmRptRecap_Vrs *>()) {
                    EXPECT_EQ(v->IdGrp, c.group);
                    EXPECT_EQ(v->DateD, today.addDays(-1));
                    EXPECT_EQ(v->DateF, today);
                    // Group 2 alone: 1 000.00 cash and 600.00 in cheques.
                    EXPECT_EQ(pages->texts("lblPompiste1"), QStringList{"CHAFIK"});
                    EXPECT_EQ(pages->texts("lblKind0"), QStringList{"1 000.00"});
                    EXPECT_EQ(pages->texts("lblKind3"), QStringList{"600.00"});
                    EXPECT_EQ(pages->texts("lblMontant"), QStringList{"1 600.00"});
                } else {
                    ADD_FAILURE() << "no report window under the index window";
                }
            }));
            item(menu, QLatin1String(c.item))->trigger();
            EXPECT_TRUE(previewed);
            // The report window went with its preview.
            EXPECT_EQ(w->findChild<TReportWindow *>(), nullptr);
        }
    }
    // Checked once at the end, so it covers the messages of all the rounds.
    EXPECT_TRUE(shownMessages().isEmpty()) << shownMessages().join('|').toStdString();
}

// Without the group filter the total would be 2 200.00 + 1 599.40 = 3 799.40, so the expected
// figure proves that group 1's shift on the same pump is left out.
TEST_F(IndexPrints, TheConsumptionOfOneGroupCountsOnlyItsReadings)
{
    auto w = showIndex();
    Modal::answer(onWindow<TfrmGetGrpPpiste>([&](TfrmGetGrpPpiste &d) {
        d.cmbGrp->setKeyValue(2);
        shot(&d, QStringLiteral("index_print_dialog.png"));
        d.btnOk->click();
    }));
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &p) {
        shot(&p, QStringLiteral("index_print_preview.png"));
        auto pages = pagesOf(p);
        // Group 2: 50 l of POMPE 1 at 22.00 and 10 l of A POMPE 2 at 49.94: 1 100.00 + 499.40.
        EXPECT_EQ(pages->texts("lblGrp"), QStringList{"Pompistes : CHAFIK"});
        EXPECT_EQ(pages->texts("lblTotGen"), QStringList{"1 599.40"});
    }));
    item(w->mnPrint, "mnRecapP_Det")->trigger();
}

TEST_F(IndexPrints, ACancelledDialogPrintsNothing)
{
    auto w = showIndex();
    // One item for each of the three report classes that ask for a period. Only the dialog is
    // answered.
    for (const char *n : {"mnPrintConsCarb_Det", "mnRecapCuve_Det", "mnPrintRecapVrs"}) {
        Modal::answer(onWindow<TfrmGetGrpPpiste>([](TfrmGetGrpPpiste &d) { d.btnCancel->click(); }));
        item(w->PopMenuPrint, n)->trigger();
    }
    // No preview was shown: the test's seam would have failed on an unanswered window.
    EXPECT_EQ(w->findChild<TReportWindow *>(), nullptr);
}

TEST_F(IndexPrints, TheTakingsReportTakesTheDayShownWithoutAskingAndFollowsTheDayButtons)
{
    // Gives the previous day a single reading, 30 l x 22.00 = 660.00, with no payment, so the
    // whole amount must come out as the difference. It must not alter today's figures, which are
    // checked first.
    reading(4, 11, today.addDays(-1), 1, 0, 30, 2);
    auto w = showIndex();
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &p) {
        auto *r = w->findChild<TfrmRptRecette_J *>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->DateD, today);
        EXPECT_EQ(r->DateF, today);
        auto pages = pagesOf(p);
        EXPECT_EQ(sortedTexts(pages->texts("lblGrp")), (QStringList{"ALI - BOB", "CHAFIK"}));
        EXPECT_EQ(sortedTexts(pages->texts("lblTheo")), (QStringList{"1 599.40", "2 200.00"}));
        // The received amount adds up all kinds of payment: 1 000.00 + 600.00 = 1 600.00 for group
        // 2.
        EXPECT_EQ(sortedTexts(pages->texts("lblReel")), (QStringList{"1 600.00", "2 000.00"}));
    }));
    // Triggered from the button's menu, since the submenu hides this item.
    item(w->PopMenuPrint, "mnPrintEtatRec")->trigger();

    // The day before: group 2's 30 l at 22.00, nothing paid.
    w->btnPrevDate->click();
    Modal::answer(onWindow<TfrmPreview>([&](TfrmPreview &p) {
        auto *r = w->findChild<TfrmRptRecette_J *>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->DateD, today.addDays(-1));
        EXPECT_EQ(r->DateF, today.addDays(-1));
        auto pages = pagesOf(p);
        EXPECT_EQ(pages->texts("lblGrp"), QStringList{"CHAFIK"});
        EXPECT_EQ(pages->texts("lblTheo"), QStringList{"660.00"});
        EXPECT_EQ(pages->texts("lblEcart"), QStringList{"660.00"});
    }));
    item(w->PopMenuPrint, "mnPrintEtatRec")->trigger();
}

TEST_F(IndexPrints, NoPrintWhileAPageIsBeingEdited)
{
    auto w = showIndex();
    w->pgIndex->btnModifIndex->click();
    // Disabled items do nothing, so no dialog opens.
    item(w->PopMenuPrint, "mnPrintConsCarb_Det")->trigger();
    // Calls the handler directly, bypassing the disabled action, so the handler itself must also
    // refuse to print during an edit.
    w->mnPrintEtatRec_1Click();
    EXPECT_EQ(w->findChild<TReportWindow *>(), nullptr);
    w->pgIndex->btnCancelIndex->click();
}

} // namespace
