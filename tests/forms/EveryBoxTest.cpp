// Every date box and every number box of the program, in the windows that show them: a
// whole date typed lands whole wherever the caret stood, and a number stops at the digits
// its column holds and shows whole in its box.
#include "controls/NimraNumEdit.h"
#include "forms/frmConfig_Fact_Grid.h"
#include "kernel/Format.h"
#include "masterdata/FuelStationData.h"
#include "masterdata/frmArticle.h"
#include "masterdata/frmCarb.h"
#include "masterdata/frmClient.h"
#include "masterdata/frmCompteur.h"
#include "masterdata/frmCuve.h"
#include "masterdata/frmFour.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "masterdata/frmGrpPPiste.h"
#include "masterdata/frmTac.h"
#include "masterdata/frmTypeMoney.h"
#include "documents/frmFilterFact.h"
#include "patterns/frmGetDateDF.h"
#include "patterns/frmQte.h"
#include "purchases/frmHA.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmListVFR.h"
#include "purchases/frmMvtStk.h"
#include "purchases/frmSitFour.h"
#include "purchases/frmVFR.h"
#include "sales/frmBL.h"
#include "sales/frmFact.h"
#include "sales/frmGet_BL.h"
#include "sales/frmListBL.h"
#include "sales/frmListVCR.h"
#include "sales/frmSitClient.h"
#include "sales/frmVCR.h"
#include "station/frmBord.h"
#include "station/frmDep.h"
#include "station/frmDepotBnq.h"
#include "station/frmEtatStkByCarb.h"
#include "station/frmIndex.h"
#include "station/frmInventDet_Carb.h"
#include "station/frmInvent_Carb.h"
#include "station/frmListBord.h"
#include "station/frmListDep.h"
#include "station/frmListIndex.h"
#include "station/frmListVCR_P.h"
#include "station/frmMoney_P.h"
#include "station/frmMvtStk_Carb.h"
#include "station/frmVcr_P.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

using namespace test;

namespace {

class EveryBox : public FuelStationData {
protected:
    void SetUp() override
    {
        FuelStationData::SetUp();
        // Windows shown on an empty station may tell so; what they tell is not looked at here.
        allowUnanswered = true;
    }
};

struct WindowCase {
    const char *name;
    std::function<QWidget *()> open;
    QStringList textDateBoxes;  // date boxes that are text boxes; date pickers are found
};

template <typename W>
std::function<QWidget *()> make()
{
    return [] { return new W(nullptr); };
}

const QList<WindowCase> &windows()
{
    static const QList<WindowCase> list = {
        {"frmGetDateDF", make<TfrmGetDateDF>(), {}},
        {"frmGet_BL", make<TfrmGet_BL>(), {}},
        {"frmListBL", make<TfrmListBL>(), {}},
        {"frmListBord", make<TfrmListBord>(), {}},
        {"frmMoney_P", make<TfrmMoney_P>(), {}},
        {"frmEtatStkByCarb", make<TfrmEtatStkByCarb>(), {}},
        {"frmGetGrpPpiste", make<TfrmGetGrpPpiste>(), {}},
        {"frmFilterFact", make<TfrmFilterFact>(), {}},
        {"frmListDep", make<TfrmListDep>(), {}},
        {"frmListVCR_P", make<TfrmListVCR_P>(), {}},
        {"frmListIndex", make<TfrmListIndex>(), {}},
        {"frmListVCR", make<TfrmListVCR>(), {}},
        {"frmListVFR", make<TfrmListVFR>(), {}},
        {"FrmFact", make<TFrmFact>(), {"edDFact"}},
        {"frmBL", make<TfrmBL>(), {"edDFact"}},
        {"frmHA", make<TfrmHA>(), {"edDFact"}},
        {"frmHA_Carb", make<TfrmHA_Carb>(), {"edDFact"}},
        {"frmBord", make<TfrmBord>(), {"edDate", "edDateD", "edDateF", "edDateDed"}},
        {"frmDepotBnq", make<TfrmDepotBnq>(), {"edDateDepot"}},
        {"frmDep", make<TfrmDep>(), {"edDateDep"}},
        {"frmMvtStk", make<TfrmMvtStk>(), {"edDate"}},
        {"frmMvtStk_Carb", make<TfrmMvtStk_Carb>(), {"edDate"}},
        {"frmVCR", make<TfrmVCR>(), {"edDate"}},
        {"frmVFR", make<TfrmVFR>(), {"edDate"}},
        {"frmSitClient", make<TfrmSitClient>(), {"DateDeb", "DateFin"}},
        {"frmSitFour", make<TfrmSitFour>(), {"DateDeb", "DateFin"}},
        {"frmInvent_Carb", make<TfrmInvent_Carb>(), {"DateDeb", "DateFin"}},
        {"frmInventDet_Carb", make<TfrmInventDet_Carb>(), {"DateDeb", "DateFin"}},
        {"frmQte", make<TfrmQte>(), {}},
        {"frmIndex", make<TfrmIndex>(), {}},
        {"frmVcr_P", make<TfrmVcr_P>(), {}},
        {"frmGrpPPiste", make<TfrmGrpPPiste>(), {}},
        {"frmTac", make<TfrmTac>(), {}},
        {"frmCompteur", make<TfrmCompteur>(), {}},
        {"frmClient", make<TfrmClient>(), {}},
        {"frmFour", make<TfrmFour>(), {}},
        {"frmArticle", make<TfrmArticle>(), {}},
        {"frmCuve", make<TfrmCuve>(), {}},
        {"frmCarb", make<TfrmCarb>(), {}},
        {"frmTypeMoney", make<TfrmTypeMoney>(), {}},
        {"frmConfig_Fact_Grid", make<TfrmConfig_Fact_Grid>(), {}},
    };
    return list;
}

// The digits before the decimal separator of the column behind each number box, from the
// tables' definitions: DECIMAL(15,2) 13, DECIMAL(15,4) 11, INTEGER 10, SMALLINT 5.
const QHash<QString, int> &columnDigits()
{
    static const QHash<QString, int> digits = {
        {"edMt_Verse", 13}, {"edMontant", 13},  {"edMtMin", 13},  {"edMtMax", 13},     {"edQte", 11},
        {"edPU", 13},       {"edPu", 13},       {"edTVA", 13},    {"edPxVente", 13},   {"edPHA", 13},
        {"edPVente", 13},   {"edSeuil", 13},    {"edSoldeAnt", 13}, {"edSoldeAct", 13}, {"edValue", 13},
        {"edMtEsp", 13},    {"edMtTPE", 13},    {"edTotTac", 13}, {"edMtTrm", 13},     {"edMtChq", 13},
        {"edNbTac", 5},     {"edNoOrd", 5},     {"edNum", 5},     {"edNbLitre", 5},    {"edValMoney", 5},
        {"edVolume", 10},   {"edOldIdx_1", 10}, {"edOldIdx_2", 10}, {"edOldIdx_3", 10}, {"edNewIdx_1", 10},
        {"edNewIdx_2", 10}, {"edNewIdx_3", 10},
        // A grid column's width in pixels.
        {"edWidth", 4},
    };
    return digits;
}

void makeTypable(QWidget *box, QWidget *window)
{
    for (QWidget *w = box; w && w != window; w = w->parentWidget()) {
        w->setEnabled(true);
        w->setVisible(true);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->setReadOnly(false);
    if (auto *picker = qobject_cast<QAbstractSpinBox *>(box))
        picker->setReadOnly(false);
    QApplication::processEvents();
}

// The width a line edit has for its text.
int roomForText(QLineEdit *box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    return contents.marginsRemoved(box->textMargins()).width() - 2 * 2;
}

std::unique_ptr<QWidget> shownWindow(const WindowCase &c)
{
    std::unique_ptr<QWidget> w(c.open());
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.name;
    return w;
}

} // namespace

// Clicked into the day, the month or the year, or past the end, "12122026" makes
// 12/12/2026: typed into the year it made 1212.
TEST_F(EveryBox, AWholeDateTypedLandsWholeWhereverTheCaretStood)
{
    const QDate typedDate(2026, 12, 12);
    int boxes = 0;
    for (const WindowCase &c : windows()) {
        auto w = shownWindow(c);
        QList<QWidget *> dateBoxes;
        for (QDateEdit *d : w->findChildren<QDateEdit *>())
            dateBoxes << d;
        for (const QString &name : c.textDateBoxes) {
            auto *box = w->findChild<QLineEdit *>(name);
            EXPECT_NE(box, nullptr) << c.name << " " << name.toStdString();
            if (box)
                dateBoxes << box;
        }
        for (QWidget *box : dateBoxes) {
            ++boxes;
            makeTypable(box, w.get());
            auto *picker = qobject_cast<QDateEdit *>(box);
            QLineEdit *edit = picker ? picker->findChild<QLineEdit *>() : qobject_cast<QLineEdit *>(box);
            // Start of the day, inside it, start of the month, inside it, start of the year,
            // inside it, past the end.
            for (int position : {0, 1, 3, 4, 6, 8, 10}) {
                SCOPED_TRACE(std::string(c.name) + " " + box->objectName().toStdString() + " at "
                             + std::to_string(position));
                if (picker)
                    picker->setDate(QDate(2026, 1, 1));
                else
                    edit->setText(QStringLiteral("01/01/2026"));
                box->setFocus();
                clickAtCaret(edit, position);
                QTest::keyClicks(box, QStringLiteral("12122026"));
                const QDate shown = picker ? picker->date() : StrToDate(edit->text().trimmed());
                EXPECT_EQ(shown, typedDate) << edit->text().toStdString();
            }
        }
    }
    EXPECT_GE(boxes, 40);
}

// Twenty 9s typed stop at the digits of the box's column, and the box shows them whole.
TEST_F(EveryBox, ANumberStopsAtItsColumnsDigitsAndShowsWhole)
{
    int boxes = 0;
    for (const WindowCase &c : windows()) {
        auto w = shownWindow(c);
        for (TNimraNumEdit *box : w->findChildren<TNimraNumEdit *>()) {
            if (box->isReadOnly())
                continue;
            const std::string where = std::string(c.name) + " " + box->objectName().toStdString();
            SCOPED_TRACE(where);
            ASSERT_TRUE(columnDigits().contains(box->objectName())) << "a number box left out of the table";
            const int digits = columnDigits().value(box->objectName());
            ++boxes;
            makeTypable(box, w.get());
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString(20, u'9'));
            const QString typed = box->text();
            const QString whole = typed.section(u'.', 0, 0).remove(u' ').remove(QChar(0xA0));
            EXPECT_EQ(whole, QString(digits, u'9')) << typed.toStdString();
            // Out of the box, it shows the number as it keeps it (a box with a range may
            // put its own back).
            box->clearFocus();
            QApplication::processEvents();
            // An editor laid over a grid's row as narrow as its cell counts too: it is laid
            // there no narrower than this.
            for (QWidget *p = box->parentWidget(); p && p != w.get(); p = p->parentWidget())
                if (qobject_cast<QAbstractItemView *>(p))
                    box->resize(1, box->height());
            for (const QString &text : {typed, box->text()}) {
                EXPECT_FALSE(text.contains(u'E')) << text.toStdString();
                EXPECT_LE(box->fontMetrics().horizontalAdvance(text), roomForText(box))
                    << text.toStdString() << " in " << box->width();
            }
        }
        test::shot(w.get(), QStringLiteral("boxes_") + QString::fromLatin1(c.name));
    }
    EXPECT_GE(boxes, 30);
}
