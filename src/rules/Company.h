// The company's record (FDOS), which the reports' headers print.
#pragma once

#include "kernel/db/RowWrite.h"

#include <QHash>
#include <QString>

class Database;

class Company {
public:
    explicit Company(Database &db) : m_db(db) {}

    // Stores the texts, keyed by their column (STATUT, ACTIVITE, CAPITAL, ADR, ADR_SIEGE,
    // VILLE, TEL, MOB, FAX, EMAIL, WEB, RC, MF, AI, RIB, NIS), as typed, blanks included,
    // and the region. The company has one row; should another have been added, both get
    // the same values. RowChangedElsewhere when no row is left, or when another station
    // changed the row since the window read `asRead` of it. Uncommitted.
    void Write(const QHash<QString, QString> &texts, int regionId, const RowAsRead &asRead = {});
    // The columns Write writes: the texts' and the region's.
    static QStringList WrittenColumns();

private:
    Database &m_db;
};
