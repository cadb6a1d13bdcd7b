// The fuels' stock: whole litres at the end of a day, from the adjustments, the purchases
// and the meters' sales of the fuel's tanks.
//
//   const qint64 litres = Stock(db).FuelStockAt(fuelId, day);
#pragma once

#include "rules/Stamp.h"
#include "kernel/Amount.h"
#include "kernel/db/RowWrite.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class Database;

// A stock adjustment as typed: its quantity adds stock, or removes it when negative.
struct StockAdjustment {
    QDate date;
    QString motive;
    Amount quantity;
    Amount unitPrice;
};

class Stock {
public:
    explicit Stock(Database &db) : m_db(db) {}

    // Whole litres at the end of the day from adjustments, purchases and meter sales. A
    // null date (or 30/12/1899) is 31/12 of `exerciseYear`, the year the caller works in.
    qint64 FuelStockAt(int fuelId, const QDate &date, int exerciseYear);
    // FuelStockAt plus the fuel's opening stock rows.
    qint64 FuelStockWithOpening(int fuelId, const QDate &date, int exerciseYear);

    // The readings (I) of the meters of the fuel :ID_CARB, a FROM clause: joined from the
    // fuel's few meters (each once, as an IN would count them), so that the readings are
    // reached through their meter's index rather than read whole.
    static const QString FuelReadings;

    // The recounts. Each first removes the leftovers of abandoned documents (CleanUp...,
    // whose deletions move fuel stocks through the triggers: the caller runs it in the
    // recount's unit), then recomputes every stock and writes it, uncommitted: telling `progress` the count of rows first, then each row done. A
    // `progress` that throws stops the recount there, with its writes left to roll back.
    struct Progress {
        std::function<void(int count)> start;
        std::function<void()> step;
    };
    // Tanks from meter readings, fuel purchases (in hectolitres) and adjustments; each
    // fuel then the sum of its tanks (a fuel without tanks keeps its stock).
    void CleanUpBeforeFuelRecount();
    void RecountFuelStock(const Progress &progress);
    // Articles from opening stocks, sales, article purchases and adjustments.
    void CleanUpBeforeArticleRecount();
    void RecountArticleStock(const Progress &progress);

    // Stores a tank's adjustment (MVT_STK_CARB) or an article's (MVT_STK): a new row keyed
    // `id`, or the row `id` rewritten (RowChangedElsewhere when another station changed or
    // deleted it meanwhile). The sense follows the quantity's sign; the row is signed with
    // the stamp's database login and day. Uncommitted.
    // `asRead`: what the window read of the adjustment it rewrites (AdjustmentColumns);
    // one another station changed or deleted meanwhile is refused (RowChangedElsewhere).
    void WriteFuelAdjustment(const Stamp &stamp, bool insert, qint64 id, qint64 tankId,
                             const StockAdjustment &adjustment, const RowAsRead &asRead = {});
    void WriteArticleAdjustment(const Stamp &stamp, bool insert, qint64 id, qint64 articleId,
                                const StockAdjustment &adjustment, const RowAsRead &asRead = {});
    // The columns of an adjustment of a tank ("ID_CUVE") or of an article ("ID_ART") that
    // a rewrite writes back from what the user typed.
    static QStringList AdjustmentColumns(const QString &subjectColumn);
    // The statement that deletes an adjustment of `table` (MVT_STK_CARB or MVT_STK), its
    // key ":ID_MVT": what the adjustments' lists and cards delete with.
    static QString AdjustmentDeletion(const QString &table);

private:
    Database &m_db;
};

// FuelStockAt for every day of a period, in order: one whole-history sum for the first
// day, then each day's movements added (a month's stock sheet asks for 30 days).
class FuelStockByDay {
public:
    // Days first..last (last may equal first).
    FuelStockByDay(Database &db, int fuelId, const QDate &first, const QDate &last);
    // The stock at the end of `day`, one of the period's days.
    qint64 at(const QDate &day) const;

private:
    QDate m_first;
    QVector<qint64> m_stocks;
};

// The fuels' stock sheet over a period: for each day and fuel, the stock at the end of the
// day before, the whole litres delivered that day (the day's fuel purchase lines, their
// hectolitres made litres and cut once for the day) and their sum; and each fuel's litres
// delivered over the period, the days' whole litres added up.
struct FuelSheetDay {
    qint64 before = 0;
    qint64 in = 0;
    qint64 total() const { return before + in; }
};

class FuelStockSheet {
public:
    // `fuelIds` in the sheet's order; no day when the period is not a valid one.
    FuelStockSheet(Database &db, const QVector<qint64> &fuelIds, const QDate &first, const QDate &last);
    // `fuel`: its place in `fuelIds`; `day`: one of the period's.
    FuelSheetDay at(int fuel, const QDate &day) const;
    qint64 periodIn(int fuel) const { return m_periodIn.at(fuel); }

private:
    QDate m_first;
    QVector<FuelStockByDay> m_stocks;     // by fuel: from the day before the period
    QVector<QVector<qint64>> m_in;        // by fuel, then day of the period
    QVector<qint64> m_periodIn;           // by fuel
};
