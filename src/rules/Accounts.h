// The partners' accounts: a client's or a supplier's balance at a moment, and the total of
// their documents up to a day.
//
//   const Amount owed = Accounts(db, exerciseYear).ClientBalanceAt(id, day, QTime(0, 0));
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QTime>
#include <QVector>
#include <utility>

class Database;

class Accounts {
public:
    // `exerciseYear`: the year the caller works in, whose last day a balance at no date is
    // taken at.
    Accounts(Database &db, int exerciseYear) : m_db(db), m_exerciseYear(exerciseYear) {}

    // Opening balance plus documents minus payments dated strictly before the moment; a
    // time of 00:00:00 (or a null one) means 23:59:59. A null date (or 30/12/1899) is
    // 31/12 of the exercise year.
    Amount ClientBalanceAt(int clientId, const QDate &date, const QTime &time);
    Amount SupplierBalanceAt(int supplierId, const QDate &date, const QTime &time);
    // The customer's balance at each moment, each as ClientBalanceAt gives it, read in one
    // pass over the customer's history.
    QVector<Amount> ClientBalancesAt(int clientId, const QVector<std::pair<QDate, QTime>> &moments);
    // The total of the partner's documents dated on or before the day.
    Amount ClientTurnoverTo(int clientId, const QDate &date);
    Amount SupplierTurnoverTo(int supplierId, const QDate &date);

private:
    Database &m_db;
    int m_exerciseYear;
};
