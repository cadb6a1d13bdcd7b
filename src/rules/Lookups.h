// The labels the windows show for reference rows, a meter's fuel, a fuel's price, and
// whether an article is still in use. Every value goes in as a bound parameter; a missing
// row gives the fallback, never an error.
//
//   const QString fuel = Lookups(db).FuelLabel(id);
#pragma once

#include "kernel/Amount.h"

#include <QString>

class Database;

class Lookups {
public:
    explicit Lookups(Database &db) : m_db(db) {}

    // "???" for a missing row and empty text for a NULL column, unless said otherwise.
    QString TaxLabel(int id);
    QString MeterLabel(int id);
    QString FuelLabel(int id);
    QString FuelTypeLabel(int id);
    QString VoucherKindLabel(int id);
    QString AttendantName(int id);
    QString AttendantNameOrEmpty(int id);        // empty text for a missing attendant
    QString TermAccountLabel(int id);            // "????" when missing
    QString ArticleDesignation(int id);          // "????" when missing
    // "first - second", or the first attendant's name alone when the group has one.
    QString AttendantGroupLabel(int id);
    // The fuel of the meter's tank; -1 when the meter or its tank is missing.
    int FuelOfMeter(int meterId);
    // The price before tax; 0 when the fuel is missing or has no price.
    Amount FuelSalePrice(int fuelId);
    // Whether a document line or a stock adjustment still names the article (asked before
    // deleting it).
    bool IsFuelReferenced(int articleId);

private:
    Database &m_db;
};
