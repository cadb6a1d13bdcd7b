/*
 * Rewrites the company's row in FDOS from texts keyed by column name and a region id. Write runs
 * one UPDATE twice, first held to what the window read and then without condition, and binds both
 * through WrittenColumns. Neither run commits.
 */
#include "rules/Company.h"

#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

// Write binds by walking this list, so each name here needs its parameter in the UPDATE, and the
// reverse.
QStringList Company::WrittenColumns()
{
    return {QStringLiteral("STATUT"), QStringLiteral("ACTIVITE"), QStringLiteral("CAPITAL"), QStringLiteral("ADR"),
            QStringLiteral("ADR_SIEGE"), QStringLiteral("VILLE"), QStringLiteral("ID_WIL"), QStringLiteral("TEL"),
            QStringLiteral("MOB"), QStringLiteral("FAX"), QStringLiteral("EMAIL"), QStringLiteral("WEB"),
            QStringLiteral("RC"), QStringLiteral("MF"), QStringLiteral("AI"), QStringLiteral("RIB"),
            QStringLiteral("NIS")};
}

void Company::Write(const QHash<QString, QString> &texts, int regionId, const RowAsRead &asRead)
{
    const QString update = QStringLiteral(
        "UPDATE FDOS SET        STATUT=:STATUT,        ACTIVITE=:ACTIVITE,        "
        "CAPITAL=:CAPITAL,        ADR=:ADR,        ADR_SIEGE=:ADR_SIEGE,        "
        "VILLE=:VILLE,        ID_WIL=:ID_WIL,        TEL=:TEL,        MOB=:MOB,        "
        "FAX=:FAX,        EMAIL=:EMAIL,        WEB=:WEB,        RC=:RC,        MF=:MF,        "
        "AI=:AI,        RIB=:RIB,        NIS=:NIS");
    const auto bind = [&](Query &q) {
        // ID_WIL is a number and is bound apart. A column absent from the texts is stored as an
        // empty text.
        for (const QString &column : WrittenColumns())
            if (column != QLatin1String("ID_WIL"))
                q.setParam(column, texts.value(column));
        q.setParam(QStringLiteral("ID_WIL"), regionId);
    };
    // The row the window read first, found only while it holds what was read; then every
    // other row the same.
    Query read(m_db, update + QStringLiteral(" WHERE 1=1") + asRead.unchanged());
    bind(read);
    asRead.bind(read);
    // Must come first: it throws before the unconditional update can overwrite another station's
    // change.
    ExecOnRow(read);
    Query all(m_db, update);
    bind(all);
    all.exec();
}
