// The fuels' stock: whole litres at the end of a day, from the adjustments, the purchases
// and the meters' sales of the fuel's tanks.
//
//   const qint64 litres = Stock(db).FuelStockAt(fuelId, day);
#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class Database;

class Stock {
public:
    explicit Stock(Database &db) : m_db(db) {}

    // Whole litres at the end of the day from adjustments, purchases and meter sales. A
    // null date (or 30/12/1899) is 31/12 of ExerciseYear.
    qint64 FuelStockAt(int fuelId, const QDate &date);
    // FuelStockAt plus the fuel's opening stock rows.
    qint64 FuelStockWithOpening(int fuelId, const QDate &date);

    // The readings (I) of the meters of the fuel :ID_CARB, a FROM clause: joined from the
    // fuel's few meters (each once, as an IN would count them), so that the readings are
    // reached through their meter's index rather than read whole.
    static const QString FuelReadings;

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
