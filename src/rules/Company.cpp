#include "rules/Company.h"

#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

void Company::Write(const QHash<QString, QString> &texts, int regionId)
{
    Query q(m_db, QStringLiteral("UPDATE FDOS SET        STATUT=:STATUT,        ACTIVITE=:ACTIVITE,        "
                                 "CAPITAL=:CAPITAL,        ADR=:ADR,        ADR_SIEGE=:ADR_SIEGE,        "
                                 "VILLE=:VILLE,        ID_WIL=:ID_WIL,        TEL=:TEL,        MOB=:MOB,        "
                                 "FAX=:FAX,        EMAIL=:EMAIL,        WEB=:WEB,        RC=:RC,        MF=:MF,        "
                                 "AI=:AI,        RIB=:RIB,        NIS=:NIS"));
    for (const QString &column : q.paramNames())
        if (column != QLatin1String("ID_WIL"))
            q.setParam(column, texts.value(column));
    q.setParam(QStringLiteral("ID_WIL"), regionId);
    ExecOnRow(q);
}
