// The print command of list windows: the listing of the grid as it stands on screen.
#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/Modal.h"
#include "kernel/db/Query.h"
#include "patterns/ListWindow.h"
#include "masterdata/frmListClient.h"
#include "masterdata/frmListFour.h"
#include "masterdata/frmListGrpPpiste.h"
#include "masterdata/frmListPompiste.h"
#include "masterdata/frmListTac.h"
#include "masterdata/frmListType_Money.h"
#include "masterdata/frmListWilaya.h"
#include "reports/frmPreview.h"
#include "support/DataModuleDatabase.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTableView>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace test;

namespace {

// Follows the print command of list windows from the popup action to the preview and, for the
// customers, on to a PDF read back as text. The printing tests queue their answers with
// Modal::answer before they trigger mnPrintList, because the title box and then the preview are
// answered while the trigger is still running. A small list over T_CUVE is defined here so that
// its columns and rows are known exactly; the real list windows follow. The tests share one data
// module and commit what they insert, so they also have to remove it.
class PrintedTankList : public TListWindow {
public:
    PrintedTankList() : TListWindow(nullptr, description()) {}
    // Static, because the base constructor needs it before the object exists. The order of
    // `columns` gives the numbers used in the test: 0 for NO_ORD, 1 for LIBELLE, 2 for VOLUME.
    static ListDescription description()
    {
        ListDescription d;
        d.name = QStringLiteral("frmListCuve");
        d.caption = QStringLiteral("Listing des Cuves");
        d.statement = {QStringLiteral("SELECT * FROM T_CUVE"), QString(), QStringLiteral("NO_ORD")};
        d.idField = QStringLiteral("ID_CUVE");
        d.labelField = QStringLiteral("LIBELLE");
        d.gridName = QStringLiteral("grdCuve");
        d.columns = {{"NO_ORD", QStringLiteral(" N° "), 40},
                     {"LIBELLE", QStringLiteral("Cuve"), 150},
                     {"VOLUME", QStringLiteral("Volume"), 80, Qt::AlignRight}};
        d.countText = QStringLiteral(" Cuves");
        d.printTitle = QStringLiteral("Listing des Cuves");
        return d;
    }

protected:
    // Hands the id back without opening a card, so no unexpected modal box can take an answer
    // queued for the printing.
    qint64 OpenCard(qint64 id) override { return id; }
};

} // namespace

class ListPrint : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        dm = sharedDataModule();
        IniFileName = folder.path() + QStringLiteral("/Tarvik.INI");
        Query(db(), "DELETE FROM T_CPT").exec();
        // Meters point to their tank through ID_CUVE, so they are emptied before the tanks.
        Query(db(), "DELETE FROM T_CUVE").exec();
        db().commit();
    }
    void TearDown() override
    {
        Query(db(), "DELETE FROM T_CUVE").exec();
        db().commit();
        WindowTest::TearDown();
    }
    static Database &db() { return dm->MAIN_DB; }
    static void tank(int id, int order, const QString &label, int volume)
    {
        // The fuel and the stock are fixed at 1 and 0; the listing shows neither.
        Query q(db(), "INSERT INTO T_CUVE (ID_CUVE, ID_CARB, NO_ORD, LIBELLE, VOLUME, QT_ST) VALUES (:ID, 1, :O, :L, :V, 0)");
        q.setParam("ID", id);
        q.setParam("O", order);
        q.setParam("L", label);
        q.setParam("V", volume);
        q.exec();
        db().commit();
    }

    static inline TDM *dm = nullptr;
    QTemporaryDir folder;
};

TEST_F(ListPrint, PrintsTheGridAsArrangedOnScreen)
{
    // The codes run against the order numbers: tank 1 has order 2 and tank 2 has order 1. "Cuve
    // Essence" printed first therefore proves the sort on NO_ORD.
    tank(1, 2, QStringLiteral("Cuve Gasoil"), 20000);
    tank(2, 1, QStringLiteral("Cuve Essence"), 15000);
    PrintedTankList list;
    list.show();
    QApplication::processEvents();
    ASSERT_TRUE(list.mnPrintList->isVisible());
    ASSERT_TRUE(list.mnPrintList->isEnabled());
    // The user hides the order column and puts the volume first.
    list.Grid->setColumnHidden(0, true);
    // moveSection takes places on screen, and a hidden column keeps its place. The places 0, 1, 2
    // held NO_ORD, LIBELLE, VOLUME and now hold VOLUME, the hidden NO_ORD, LIBELLE.
    list.Grid->horizontalHeader()->moveSection(2, 0);

    Modal::answer(run([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textValue(), QStringLiteral("Listing des Cuves"));
        box->setTextValue(QStringLiteral("Nos cuves"));
        box->accept();
    }));
    bool previewed = false;
    Modal::answer(run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        previewed = true;
        // The report is reached through the preview, so it is read in full before f->close().
        const rpt::PreparedReport &p = *f->QRPreview->QRPrinter();
        ASSERT_EQ(p.pageCount(), 1);
        EXPECT_EQ(p.texts(QStringLiteral("lTitle")), QStringList{QStringLiteral("Nos cuves")});
        // Volume then tank, in the grid's order; the hidden column prints nothing.
        QStringList titles;
        for (const rpt::Item &it : p.pages[0].items)
            if (it.element.startsWith(QLatin1String("QRLabel")))
                titles << it.text;
        EXPECT_EQ(titles, (QStringList{"Volume", "Cuve"}));
        EXPECT_EQ(p.texts(QStringLiteral("QRDBText1")), (QStringList{"Cuve Essence", "Cuve Gasoil"}));
        // The number in QRDBText is the column's number in the description, not its place on
        // paper: the volume stays 2 although it is printed at the left of 1.
        EXPECT_EQ(p.texts(QStringLiteral("QRDBText2")).size(), 2);
        EXPECT_TRUE(p.texts(QStringLiteral("QRDBText0")).isEmpty());
        EXPECT_LT(p.pages[0].find(QStringLiteral("QRDBText2"))->rect.left(), p.pages[0].find(QStringLiteral("QRDBText1"))->rect.left());
        f->close();
    }));
    list.mnPrintList->trigger();
    // The checks above sit in a callback. Without this flag the test would also pass if no preview
    // ever opened.
    EXPECT_TRUE(previewed);
}

TEST_F(ListPrint, NothingToPrintInAnEmptyList)
{
    PrintedTankList list;
    list.show();
    QApplication::processEvents();
    EXPECT_FALSE(list.mnPrintList->isEnabled());
    // trigger() on a disabled QAction does nothing, so the handler is called directly to show that
    // it too stops on an empty grid.
    list.mnPrintListClick();  // no title box, no preview
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_TRUE(Modal::history().isEmpty());
}

// "Imprimer le listing" is in every list's popup but the attendants' and their groups';
// the supplier list's prints nothing.
TEST_F(ListPrint, ThePopupOffersTheListingInEveryListButTheAttendantsAndTheirGroups)
{
    auto offered = [](TListWindow &list) {
        list.show();
        QApplication::processEvents();
        const bool shown = list.mnPrintList->isVisible();
        list.close();
        return shown;
    };
    // Each window comes from a function, so it is built when its turn comes and destroyed before
    // the next one.
    struct Case { const char *list; std::function<std::unique_ptr<TListWindow>()> make; bool offered; } cases[] = {
        {"vouchers", [] { return std::make_unique<TfrmListTac>(); }, true},
        {"denominations", [] { return std::make_unique<TfrmListType_Money>(); }, true},
        {"regions", [] { return std::make_unique<TfrmListWilaya>(); }, true},
        {"suppliers", [] { return std::make_unique<TfrmListFour>(); }, true},
        {"attendants", [] { return std::make_unique<TfrmListPompiste>(); }, false},
        {"attendant groups", [] { return std::make_unique<TfrmListGrpPpiste>(); }, false},
    };
    for (const Case &c : cases) {
        auto list = c.make();
        EXPECT_EQ(offered(*list), c.offered) << c.list;
    }

    // One supplier is present, so the silence of the command cannot be put down to an empty list.
    Query(db(), "INSERT INTO FFR (ID_FOUR, NOM) VALUES (9001, 'NAFTAL')").exec();
    db().commit();
    TfrmListFour suppliers;
    suppliers.show();
    QApplication::processEvents();
    Modal::clearHistory();
    suppliers.mnPrintList->trigger();
    EXPECT_EQ(Modal::pendingAnswers(), 0);
    EXPECT_TRUE(Modal::history().isEmpty()) << "no title box, no preview";
    suppliers.close();
    // TearDown clears T_CUVE alone, so this supplier has to be removed here.
    Query(db(), "DELETE FROM FFR WHERE ID_FOUR=9001").exec();
    db().commit();
}

TEST_F(ListPrint, CustomerListPrintedToPaper)
{
    // The customer list, as the user opens it, printed through the preview's print
    // dialog into a PDF file read back as text.
    Query(db(), "DELETE FROM FVCR").exec();
    // Payments and invoices refer to customers and are deleted before them.
    Query(db(), "DELETE FROM FENT").exec();
    Query(db(), "DELETE FROM FCL").exec();
    // With no stored layout the window opens on its default columns, the code and the name, which
    // the PDF check expects.
    Query(db(), "DELETE FROM T_GRID WHERE GRID_NAME='GRDCLIENT'").exec();
    // The three possible orders differ: 7, 3, 12 as inserted, 3, 7, 12 by code and 3, 12, 7 by
    // name.
    for (auto [id, name] : {std::pair{7, "ZERROUKI AMAR"}, {3, "BENALI SARL"}, {12, "MOKRANI ET FILS"}}) {
        Query q(db(), "INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, OLDSOLDE, ID_FAM) VALUES (:ID, :NOM, 'ORAN', 16, 0, -1)");
        q.setParam("ID", id);
        q.setParam("NOM", QString::fromLatin1(name));
        q.exec();
    }
    db().commit();
    // Copies both globals at its declaration, so it must stand before they are changed. Its
    // destructor also runs when an ASSERT leaves the test early, and `list`, declared later, is
    // destroyed before the rows go.
    struct Restore {
        TCompanyHeader company = CompanyHeader;
        QString title = AppTitle;
        ~Restore()
        {
            CompanyHeader = company;
            AppTitle = title;
            Query(db(), "DELETE FROM FCL").exec();
            Query(db(), "DELETE FROM T_GRID WHERE GRID_NAME='GRDCLIENT'").exec();
            db().commit();
        }
    } restore;
    CompanyHeader.STATUT = QStringLiteral("SARL STATION DES ROSES");
    AppTitle = QStringLiteral("Tarvik v. 1.0.0.1");
    const QString pdf = folder.filePath(QStringLiteral("clients.pdf"));

    TfrmListClient list;
    list.resize(700, 500);
    list.show();
    QApplication::processEvents();
    Modal::answer(run([](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        box->setTextValue(QStringLiteral("Nos clients"));
        box->accept();
    }));
    Modal::answer(run([&](QWidget *w) {
        auto *f = qobject_cast<TfrmPreview *>(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Listing des Etudiants  - 1 page"));
        const rpt::Page &page = f->QRPreview->QRPrinter()->pages[0];
        EXPECT_EQ(page.orientation, QPageLayout::Portrait);
        // Queued from inside the preview's answer and before F10, the key that opens the print
        // dialog. The printer is turned to a PDF file before the dialog is accepted.
        Modal::answer(run([&](QWidget *d) {
            auto *dlg = qobject_cast<QPrintDialog *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
            dlg->printer()->setOutputFileName(pdf);
            dlg->done(QDialog::Accepted);
        }));
        QTest::keyClick(f, Qt::Key_F10);
        // At 100 %, as the user sees it.
        f->resize(1000, 700);
        f->cmbZoom->setCurrentIndex(2);
        f->cmbZoomChange(2);
        shot(f, QStringLiteral("customer-listing.png"));
        f->close();
    }));
    list.mnPrintList->trigger();
    // Nothing left in the queue means that the title box, the preview and the print dialog all
    // came up; otherwise there would be no point in reading the PDF.
    ASSERT_EQ(Modal::pendingAnswers(), 0);

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("SARL STATION DES ROSES"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Nos clients")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Code +Nom/Raison Sociale"))));
    // The list's order: by name.
    const QRegularExpression rows(QStringLiteral("3 +BENALI SARL\\s+12 +MOKRANI ET FILS\\s+7 +ZERROUKI AMAR"));
    EXPECT_TRUE(text.contains(rows)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Quillon 6 - v. Tarvik v. 1.0.0.1")));
    // One form feed stands for one page, in agreement with the "1 page" of the preview's title.
    EXPECT_EQ(text.count(u'\f'), 1);
    pdfShot(pdf, QStringLiteral("customer-listing-pdf"));
}
