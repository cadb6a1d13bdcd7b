// Every date box and date picker of the program, reached as a clerk reaches it, typed over
// as a clerk types a date, or pasted into: a whole date lands whole wherever the click put
// the cursor, and a date that cannot be, or whose year is before 1900 or after 2099, is
// refused with the window's own message, the box keeping its date and the window's other
// boxes theirs. Esc in a half-typed date puts the box's date back and leaves the window as
// it was.
#include "masterdata/FuelStationData.h"

#include "documents/frmFilterFact.h"
#include "forms/BaseForm.h"
#include "forms/frmCalendar.h"
#include "ui/Beep.h"
#include "kernel/Format.h"
#include "masterdata/frmGetGrpPpiste.h"
#include "patterns/frmGetDateDF.h"
#include "purchases/frmHA.h"
#include "purchases/frmHA_Carb.h"
#include "purchases/frmInvent.h"
#include "purchases/frmInventDet.h"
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
#include "station/frmInventDet_Carb.h"
#include "station/frmInvent_Carb.h"
#include "station/frmListBord.h"
#include "station/frmListDep.h"
#include "station/frmListIndex.h"
#include "station/frmListVCR_P.h"
#include "station/frmMvtStk_Carb.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWindow>

using namespace test;

namespace {

class EveryDateBox : public FuelStationData {};

// How the clerk gets to the box: the window opened, then a command clicked (its partner
// picker, where it opens at once, closed without a choice), or nothing.
struct Reach {
    const char *button = nullptr;
    bool partnerPicker = false;
    std::function<void(QWidget &)> then;
};

struct DateBoxCase {
    const char *window;
    std::function<QWidget *()> open;
    Reach reach;
    const char *box;
    const char *refusal;  // the window's message for a date that cannot be; nullptr: none
};

template <typename W>
std::function<QWidget *()> make()
{
    return [] { return new W(nullptr); };
}

const char *const InvoiceDate = "La date facture est invalide !";
const char *const PeriodStart = "La date de debut période est incorrecte !";
const char *const PeriodEnd = "La date de fin période est incorrecte !";
const char *const MovementDate = "La date du mouvement est incorrecte !";
const char *const PaymentDate = "'%1' n'est pas une date correcte";

const Reach NewDocument{"btnNew", true, {}};
const Reach NewCard{"btnAdd", false, {}};
const Reach Deducted{"btnNew", true, [](QWidget &w) { w.findChild<QComboBox *>("cmbStatut")->setCurrentIndex(0); }};

const QList<DateBoxCase> &cases()
{
    static const QList<DateBoxCase> list = {
        // The pickers: a list's period, the print dialogs' period, the filters.
        {"frmListDep", make<TfrmListDep>(), {}, "edDateD", nullptr},
        {"frmListDep", make<TfrmListDep>(), {}, "edDateF", nullptr},
        {"frmListIndex", make<TfrmListIndex>(), {}, "edDateD", nullptr},
        {"frmListIndex", make<TfrmListIndex>(), {}, "edDateF", nullptr},
        {"frmListVCR_P", make<TfrmListVCR_P>(), {}, "edDateD", nullptr},
        {"frmListVCR_P", make<TfrmListVCR_P>(), {}, "edDateF", nullptr},
        {"frmListVCR", make<TfrmListVCR>(), {}, "edDateD", nullptr},
        {"frmListVCR", make<TfrmListVCR>(), {}, "edDateF", nullptr},
        {"frmListVFR", make<TfrmListVFR>(), {}, "edDateD", nullptr},
        {"frmListVFR", make<TfrmListVFR>(), {}, "edDateF", nullptr},
        {"frmListBL", make<TfrmListBL>(), {}, "edDateD", nullptr},
        {"frmListBL", make<TfrmListBL>(), {}, "edDateF", nullptr},
        {"frmGet_BL", make<TfrmGet_BL>(), {}, "edDateD", nullptr},
        {"frmGet_BL", make<TfrmGet_BL>(), {}, "edDateF", nullptr},
        {"frmListBord", make<TfrmListBord>(), {}, "dtpDateD", nullptr},
        {"frmListBord", make<TfrmListBord>(), {}, "dtpDateF", nullptr},
        {"frmGetDateDF", make<TfrmGetDateDF>(), {}, "edDateD", nullptr},
        {"frmGetDateDF", make<TfrmGetDateDF>(), {}, "edDateF", nullptr},
        {"frmGetGrpPpiste", make<TfrmGetGrpPpiste>(), {}, "edDateD", nullptr},
        {"frmGetGrpPpiste", make<TfrmGetGrpPpiste>(), {}, "edDateF", nullptr},
        {"frmFilterFact", make<TfrmFilterFact>(), {}, "edDateD", nullptr},
        {"frmFilterFact", make<TfrmFilterFact>(), {}, "edDateF", nullptr},
        {"frmEtatStkByCarb", make<TfrmEtatStkByCarb>(), {}, "edDateF", nullptr},
        // The documents' headers, a new document begun.
        {"FrmFact", make<TFrmFact>(), NewDocument, "edDFact", InvoiceDate},
        {"frmBL", make<TfrmBL>(), NewDocument, "edDFact", "La date du BL est invalide !"},
        {"frmHA", make<TfrmHA>(), NewDocument, "edDFact", InvoiceDate},
        {"frmHA_Carb", make<TfrmHA_Carb>(), NewDocument, "edDFact", InvoiceDate},
        // The slip's four dates, a new slip begun (deducted, for the deduction's).
        {"frmBord", make<TfrmBord>(), NewDocument, "edDate", InvoiceDate},
        {"frmBord", make<TfrmBord>(), NewDocument, "edDateD", "La date de début de période est invalide !"},
        {"frmBord", make<TfrmBord>(), NewDocument, "edDateF", "La date de fin de période est invalide !"},
        {"frmBord", make<TfrmBord>(), Deducted, "edDateDed", "La date de déduction du bordereau est invalide !"},
        // The cards, a new row begun.
        {"frmDep", make<TfrmDep>(), NewCard, "edDateDep", "La Date de la dépense est incorrecte !"},
        {"frmDepotBnq", make<TfrmDepotBnq>(), {"btnNew", false, {}}, "edDateDepot", "La date du dépôt est invalide !"},
        {"frmMvtStk", make<TfrmMvtStk>(), NewCard, "edDate", MovementDate},
        {"frmMvtStk_Carb", make<TfrmMvtStk_Carb>(), NewCard, "edDate", MovementDate},
        {"frmVCR", make<TfrmVCR>(), NewCard, "edDate", PaymentDate},
        {"frmVFR", make<TfrmVFR>(), NewCard, "edDate", PaymentDate},
        // The periods of the statements and of the stock sheets.
        {"frmSitClient", make<TfrmSitClient>(), {}, "DateDeb", PeriodStart},
        {"frmSitClient", make<TfrmSitClient>(), {}, "DateFin", PeriodEnd},
        {"frmSitFour", make<TfrmSitFour>(), {}, "DateDeb", PeriodStart},
        {"frmSitFour", make<TfrmSitFour>(), {}, "DateFin", PeriodEnd},
        {"frmInvent_Carb", make<TfrmInvent_Carb>(), {}, "DateDeb", PeriodStart},
        {"frmInvent_Carb", make<TfrmInvent_Carb>(), {}, "DateFin", PeriodEnd},
        {"frmInventDet_Carb", make<TfrmInventDet_Carb>(), {}, "DateDeb", PeriodStart},
        {"frmInventDet_Carb", make<TfrmInventDet_Carb>(), {}, "DateFin", PeriodEnd},
        {"frmInvent", make<TfrmInvent>(), {}, "DateDeb", PeriodStart},
        {"frmInvent", make<TfrmInvent>(), {}, "DateFin", PeriodEnd},
        {"frmInventDet", make<TfrmInventDet>(), {}, "DateDeb", PeriodStart},
        {"frmInventDet", make<TfrmInventDet>(), {}, "DateFin", PeriodEnd},
    };
    return list;
}

// Where the click puts the cursor before the typing.
enum class Click { Start, MonthMiddle, End, WholeSelected };

const char *nameOf(Click c)
{
    switch (c) {
    case Click::Start: return "start";
    case Click::MonthMiddle: return "middle of the month";
    case Click::End: return "end";
    case Click::WholeSelected: return "whole text selected";
    }
    return "";
}

void click(QWidget *box, QLineEdit *edit, Click where)
{
    box->setFocus();
    switch (where) {
    case Click::Start: clickAtCaret(edit, 0); break;
    case Click::MonthMiddle: clickAtCaret(edit, 4); break;
    case Click::End: clickAtCaret(edit, 10); break;
    case Click::WholeSelected:
        clickAtCaret(edit, 4);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        break;
    }
}

// What the window's other boxes hold: a refusal changes none of them.
QStringList otherBoxes(QWidget *window, QWidget *box)
{
    QStringList out;
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (e != box && e->parentWidget() != box && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            out << e->objectName() + u'=' + e->text();
    for (QDateEdit *d : window->findChildren<QDateEdit *>())
        if (d != box)
            out << d->objectName() + u'=' + DateToStr(d->date());
    for (QComboBox *c : window->findChildren<QComboBox *>())
        out << c->objectName() + u'=' + c->currentText();
    for (QAbstractItemView *v : window->findChildren<QAbstractItemView *>())
        if (v->model())
            out << v->objectName() + u'#' + QString::number(v->model()->rowCount());
    return out;
}

const QDate Held(2026, 7, 14);

// A case's box, reached as the clerk reaches it: a picker or a text box.
struct Reached {
    QWidget *box = nullptr;
    QDateEdit *picker = nullptr;
    QLineEdit *edit = nullptr;

    void hold(const QDate &date) const
    {
        if (picker)
            picker->setDate(date);
        else
            edit->setText(DateToStr(date));
    }
    QWidget *focus() const { return picker ? static_cast<QWidget *>(picker) : edit; }
};

// The case's window opened and shown, and its box reached.
Reached reach(const DateBoxCase &c, std::unique_ptr<QWidget> &w)
{
    w.reset(c.open());
    w->show();
    QApplication::setActiveWindow(w.get());
    if (!QTest::qWaitForWindowActive(w.get()))
        return {};
    if (c.reach.partnerPicker)
        Modal::answer(closeBox());
    if (c.reach.button)
        w->findChild<QPushButton *>(c.reach.button)->click();
    if (c.reach.then)
        c.reach.then(*w);
    QApplication::processEvents();
    Reached r;
    r.box = w->findChild<QWidget *>(c.box);
    r.picker = qobject_cast<QDateEdit *>(r.box);
    r.edit = r.picker ? r.picker->findChild<QLineEdit *>() : qobject_cast<QLineEdit *>(r.box);
    return r;
}

} // namespace

TEST_F(EveryDateBox, TakesAWholeDateWhereverTheClickPutTheCursorAndRefusesADateThatCannotBe)
{
    struct Typed {
        const char *keys;
        bool refused;
        const char *date;  // the date typed, as the refusal tells it
        bool pasted = false;  // put on the clipboard and pasted with Ctrl+V
    };
    const Typed typings[] = {{"13/12/2026", false, ""},          {"13122026", false, ""},
                             {"31/02/2026", true, "31/02/2026"}, {"13/12/2613", true, "13/12/2613"},
                             {"31121899", true, "31/12/1899"},   {"13/12/2026", false, "", true},
                             {"13/12/2613", true, "13/12/2613", true}, {"31/12/1899", true, "31/12/1899", true}};
    const QDate typedDate(2026, 12, 13);
    for (const DateBoxCase &c : cases()) {
        SCOPED_TRACE(std::string(c.window) + " " + c.box);
        std::unique_ptr<QWidget> w;
        const Reached r = reach(c, w);
        ASSERT_NE(r.box, nullptr);
        QWidget *box = r.box;
        QDateEdit *picker = r.picker;
        QLineEdit *edit = r.edit;
        ASSERT_TRUE(box->isEnabled() && box->isVisible() && (picker ? !picker->isReadOnly() : !edit->isReadOnly()));
        for (Click where : {Click::Start, Click::MonthMiddle, Click::End, Click::WholeSelected}) {
            for (const Typed &t : typings) {
                SCOPED_TRACE(std::string(nameOf(where)) + ", " + t.keys + (t.pasted ? " pasted" : ""));
                r.hold(Held);
                click(box, edit, where);
                const QStringList others = otherBoxes(w.get(), box);
                const int beeps = BeepCount();
                Modal::clearHistory();
                if (t.refused && c.refusal)
                    Modal::answer(closeBox());
                if (t.pasted) {
                    QGuiApplication::clipboard()->setText(QString::fromLatin1(t.keys));
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                } else {
                    QTest::keyClicks(box, QString::fromLatin1(t.keys));
                }
                const QDate shown = picker ? picker->date() : StrToDate(edit->text());
                if (!t.refused) {
                    EXPECT_EQ(shown, typedDate) << edit->text().toStdString();
                    EXPECT_EQ(edit->text(), QStringLiteral("13/12/2026"));
                    EXPECT_EQ(shownMessages(), QStringList());
                    continue;
                }
                EXPECT_EQ(shown, Held) << edit->text().toStdString();
                EXPECT_EQ(edit->text(), DateToStr(Held));
                QString refusal = QString::fromUtf8(c.refusal ? c.refusal : "");
                if (refusal.contains(u'%'))
                    refusal = refusal.arg(QString::fromLatin1(t.date));
                EXPECT_EQ(shownMessages(), c.refusal ? QStringList{refusal} : QStringList());
                EXPECT_GT(BeepCount(), beeps);
                EXPECT_EQ(otherBoxes(w.get(), box), others);
                EXPECT_EQ(w->focusWidget(), r.focus());
            }
        }
        w->close();
    }
}

// Esc in a half-typed date is the typing's: the box has its date back, and the window is
// still open, in the state it was in, every other box as it was.
TEST_F(EveryDateBox, EscInAHalfTypedDatePutsTheBoxBackAndLeavesTheWindowAsItWas)
{
    for (const DateBoxCase &c : cases()) {
        SCOPED_TRACE(std::string(c.window) + " " + c.box);
        std::unique_ptr<QWidget> w;
        const Reached r = reach(c, w);
        ASSERT_NE(r.box, nullptr);
        r.hold(Held);
        click(r.box, r.edit, Click::Start);
        const QStringList others = otherBoxes(w.get(), r.box);
        const FormBehaviour *behaviour = FormBehaviour::of(w.get());
        const QString mode = behaviour ? behaviour->editMode() : QString();
        Modal::clearHistory();
        QTest::keyClicks(r.box, QStringLiteral("1/"));
        EXPECT_NE(r.edit->text(), DateToStr(Held));
        QTest::keyClick(r.box, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(r.edit->text(), DateToStr(Held));
        EXPECT_EQ(otherBoxes(w.get(), r.box), others);
        if (behaviour) {
            EXPECT_EQ(behaviour->editMode(), mode);
        }
        EXPECT_EQ(w->focusWidget(), r.focus());
        EXPECT_EQ(shownMessages(), QStringList());
        w->close();
    }
}

// The calendar takes a date typed into its month as the boxes do, and keeps its day when
// the date cannot be: Enter then leaves it open on that day.
TEST_F(EveryDateBox, TheCalendarTakesAWholeDateTypedAndKeepsItsDayForOneThatCannotBe)
{
    const struct {
        const char *keys;
        QDate picked;
    } typings[] = {{"13/12/2026", QDate(2026, 12, 13)}, {"13122026", QDate(2026, 12, 13)}, {"31/02/2026", Held}};
    for (const auto &t : typings) {
        SCOPED_TRACE(t.keys);
        TfrmCalendar calendar;
        calendar.SetDate(Held);
        calendar.show();
        QApplication::setActiveWindow(&calendar);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&calendar));
        auto *month = calendar.myCalend->findChild<QTableView *>();
        month->setFocus();
        QTest::keyClicks(month, QString::fromLatin1(t.keys));
        QTest::keyClick(month, Qt::Key_Return);
        EXPECT_EQ(calendar.myCalend->selectedDate(), t.picked);
        EXPECT_EQ(calendar.myCalend->monthShown(), t.picked.month());
        EXPECT_EQ(calendar.isVisible(), t.picked == Held);
        EXPECT_EQ(shownMessages(), QStringList());
    }
}

namespace {

// Keys as the window system gives them: to the window that has them, and from there to
// its focused control.
void typeAsAPerson(QWidget *w, const char *keys)
{
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    for (const char *k = keys; *k; ++k)
        QTest::keyClick(window, *k);
}

void keyAsAPerson(QWidget *w, Qt::Key key)
{
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::keyClick(window, key);
}

void clickAsAPerson(QWidget *w, const QPoint &at)
{
    QWindow *window = w->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint inWindow = w->mapTo(w->window(), at);
    QTest::mouseMove(window, inWindow);
    QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
}

// A picker of dates, opened on Held by its owner's way in.
struct PickerCase {
    const char *picker;
    // Opens the picker and runs `inside` while it is open; returns the owner window.
    std::function<std::unique_ptr<QWidget>(const std::function<void(QCalendarWidget *)> &inside)> open;
    // The date the owner holds.
    std::function<QDate(QWidget &owner)> date;
};

QDateEdit *periodStart(QWidget &list)
{
    return list.findChild<QDateEdit *>(QStringLiteral("edDateD"));
}

QLineEdit *expenseDate(QWidget &card)
{
    return card.findChild<QLineEdit *>(QStringLiteral("edDateDep"));
}

std::unique_ptr<QWidget> shownActive(QWidget *w)
{
    std::unique_ptr<QWidget> owner(w);
    owner->show();
    QApplication::setActiveWindow(owner.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(owner.get()));
    return owner;
}

// The calendar shown modally by its owner, and made the active window.
Modal::Answer insideCalendar(const std::function<void(QCalendarWidget *)> &inside)
{
    return [inside](QWidget *w) {
        auto *calendar = qobject_cast<TfrmCalendar *>(w);
        ASSERT_NE(calendar, nullptr);
        QApplication::setActiveWindow(calendar);
        ASSERT_TRUE(QTest::qWaitForWindowActive(calendar));
        inside(calendar->myCalend);
    };
}

const QList<PickerCase> &pickers()
{
    static const QList<PickerCase> list = {
        {"calendar window",
         [](const std::function<void(QCalendarWidget *)> &inside) {
             // The date of whoever asked for it, here a plain window's.
             auto owner = shownActive(new QWidget);
             QDate date = Held;
             Modal::answer(insideCalendar(inside));
             if (TfrmCalendar::Pick(date, owner.get()))
                 owner->setProperty("picked", date);
             return owner;
         },
         [](QWidget &owner) { return owner.property("picked").isValid() ? owner.property("picked").toDate() : Held; }},
        {"expense card's calendar",
         [](const std::function<void(QCalendarWidget *)> &inside) {
             auto card = shownActive(new TfrmDep(nullptr));
             card->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
             expenseDate(*card)->setText(DateToStr(Held));
             Modal::answer(insideCalendar(inside));
             auto *button = card->findChild<QPushButton *>(QStringLiteral("btnDateDep"));
             clickAsAPerson(button, button->rect().center());
             return card;
         },
         [](QWidget &card) { return StrToDate(expenseDate(card)->text()); }},
        {"date box's drop-down",
         [](const std::function<void(QCalendarWidget *)> &inside) {
             auto list = shownActive(new TfrmListDep(nullptr));
             QDateEdit *box = periodStart(*list);
             box->setDate(Held);
             box->setFocus();
             // The arrow at the box's right end drops the calendar down.
             clickAsAPerson(box, QPoint(box->width() - 6, box->height() / 2));
             QCalendarWidget *calendar = box->calendarWidget();
             EXPECT_TRUE(QTest::qWaitFor([&] { return calendar->isVisible(); }));
             if (calendar->isVisible())
                 inside(calendar);
             return list;
         },
         [](QWidget &list) { return periodStart(list)->date(); }},
    };
    return list;
}

} // namespace

// A date typed into a picker that no day of the station's can be (13/12/2613) beeps at its
// last digit and stays in sight over the month, the picker keeping its own date: the Enter
// after the beep closes nothing and gives the owner no date, and nothing is written. A good
// date typed then, and Enter, is the one the owner takes.
TEST_F(EveryDateBox, APickerRefusingADateTypedStaysOpenOnItAndTheEnterAfterTheBeepTakesNothing)
{
    const QDate good(2026, 5, 13);
    const QString expenses = column(QStringLiteral("SELECT COUNT(*) AS N FROM FDEP"), QStringLiteral("N")).join(u',');
    for (const PickerCase &p : pickers()) {
        SCOPED_TRACE(p.picker);
        Modal::clearHistory();
        QWidget *owner = nullptr;
        bool ran = false;
        std::unique_ptr<QWidget> w = p.open([&](QCalendarWidget *calendar) {
            ran = true;
            owner = calendar->window()->parentWidget() ? calendar->window()->parentWidget()->window() : nullptr;
            auto *month = calendar->findChild<QTableView *>();
            ASSERT_NE(month, nullptr);
            EXPECT_EQ(calendar->window()->focusWidget(), month) << "the keys go to the month";
            auto *typed = calendar->findChild<QLabel *>(QStringLiteral("typedDate"));
            ASSERT_NE(typed, nullptr);
            const int beeps = BeepCount();
            typeAsAPerson(calendar, "13122613");
            EXPECT_GT(BeepCount(), beeps);
            keyAsAPerson(calendar, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(calendar->isVisible()) << "the Enter after the beep closes nothing";
            if (auto *dialog = qobject_cast<QDialog *>(calendar->window())) {
                EXPECT_NE(dialog->result(), QDialog::Accepted);
            }
            EXPECT_EQ(calendar->selectedDate(), Held);
            EXPECT_TRUE(typed->isVisible());
            EXPECT_EQ(typed->text(), QStringLiteral("13/12/2613"));
            // OK, where the picker has one, is refused as Enter is, and the keys go back to
            // the month.
            if (auto *window = qobject_cast<TfrmCalendar *>(calendar->window())) {
                clickAsAPerson(window->btnOk, window->btnOk->rect().center());
                QApplication::processEvents();
                EXPECT_TRUE(window->isVisible()) << "OK after the beep closes nothing";
                EXPECT_NE(window->result(), QDialog::Accepted);
                EXPECT_TRUE(typed->isVisible());
                EXPECT_EQ(window->focusWidget(), month);
            }
            if (owner) {
                EXPECT_EQ(p.date(*owner), Held) << "the owner has taken no date";
            }
            typeAsAPerson(calendar, "13052026");
            keyAsAPerson(calendar, Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !calendar->isVisible(); }));
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(p.date(*w), good);
        EXPECT_EQ(shownMessages(), QStringList());
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) AS N FROM FDEP"), QStringLiteral("N")).join(u','), expenses)
            << "nothing written";
        w->close();
    }
}
