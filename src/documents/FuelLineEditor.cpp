#include "documents/FuelLineEditor.h"

#include "kernel/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

namespace {

FuelLineEditor &Registered()
{
    static FuelLineEditor editor = nullptr;
    return editor;
}

} // namespace

void WriteFuelLineChange(Database &db, const FuelLineEdit &line, const FuelLineChange &change)
{
    CheckIdentifier(line.lineTable);
    const bool invoice = line.lineTable == QLatin1String("FDET");
    Query q(db, QStringLiteral("UPDATE ") + line.lineTable + QStringLiteral(" SET ID_ART=:ID_ART, QTE=1, P_UNIT=:P_UNIT, TVA=:TVA")
                    + (invoice ? QStringLiteral(", DESIG=:DESIG") : QString())
                    + QStringLiteral(" WHERE (ID_FACT=:ID_FACT) AND (NUM=:NUM) AND (TYPE_ART=0)"));
    q.setParam(QStringLiteral("ID_ART"), change.fuelId);
    q.setParam(QStringLiteral("P_UNIT"), change.amount);
    q.setParam(QStringLiteral("TVA"), change.rate);
    if (invoice)
        q.setParam(QStringLiteral("DESIG"), change.fuelLabel);
    q.setParam(QStringLiteral("ID_FACT"), line.documentId);
    q.setParam(QStringLiteral("NUM"), line.lineNumber);
    ExecOnRow(q);
}

bool RegisterFuelLineEditor(FuelLineEditor editor)
{
    Registered() = editor;
    return true;
}

bool EditFuelLine(QWidget *owner, const FuelLineEdit &line, const FuelLineStore &store)
{
    const FuelLineEditor editor = Registered();
    return editor && editor(owner, line, store);
}
