// A fixture for the fuel stock windows: the fuel, tank and meter rows of the master-data
// fixture, and the movements of the stock put in by hand (adjustments, purchase lines,
// meter readings on a day: support/FuelStationRows.h), on the shared database emptied of
// them before each test.
#pragma once

#include "masterdata/FuelStationData.h"
#include "support/TestSupport.h"
#include "kernel/Clock.h"

#include "patterns/StockPeriod.h"

#include <QDate>
#include <QPushButton>

namespace test {

class FuelStockData : public FuelStockRows<FuelStationData> {
protected:
    // A window made without owner and shown.
    template <typename W>
    static std::unique_ptr<W> shownWindow()
    {
        auto w = std::make_unique<W>();
        w->show();
        QApplication::processEvents();
        return w;
    }

    // A build the window must refuse: what is typed, the box and its message, the field
    // that gets the focus.
    struct PeriodRefusalCase {
        std::function<void()> fill;
        QString from, to;
        const char *message;
        QString kind;  // "message" (an information box) or "error" (the standard error box)
        QWidget *focus;
    };
    // Each case shows its one message and builds nothing (`rows` stays 0).
    static void expectPeriodRefusals(QWidget *window, TPeriodDateBox *from, TPeriodDateBox *to, QPushButton *ok,
                                     const QList<PeriodRefusalCase> &cases, const std::function<int()> &rows)
    {
        for (const PeriodRefusalCase &c : cases) {
            Modal::clearHistory();
            if (c.fill)
                c.fill();
            from->setText(c.from);
            to->setText(c.to);
            Modal::answer(pressButton("OK"));
            ok->click();
            ASSERT_EQ(Modal::history().size(), 1u) << c.message;
            EXPECT_EQ(Modal::history().at(0).text, QString::fromUtf8(c.message));
            EXPECT_EQ(Modal::history().at(0).kind, c.kind) << c.message;
            EXPECT_EQ(window->focusWidget(), c.focus) << c.message;
            EXPECT_EQ(rows(), 0);
        }
    }
};

} // namespace test
