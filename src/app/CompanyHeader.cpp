/*
 * Refreshes the shared CompanyHeader in one pass: clear it, check the connection, then copy one
 * row of FDOS into it column by column.
 */
#include "app/CompanyHeader.h"

#include "session/DataModule.h"
#include "kernel/Globals.h"
#include "ui/Messages.h"
#include "kernel/db/Query.h"

void ReadCompanyHeader()
{
    // The clearing comes before the connection test, so that an early return cannot leave the
    // particulars of a previous read in place.
    CompanyHeader = TCompanyHeader();
    if (!DM || !DM->IsConnected)
        return;
    try {
        // At most one row comes back, so a test for an empty result is enough and no loop is
        // needed.
        DataSet ds = Query(DM->db(), QStringLiteral("SELECT FIRST 1 * FROM FDOS")).open();
        if (!ds.isEmpty()) {
            // Holds the data set by reference, so it can be used only inside this block.
            auto text = [&ds](const char *column) { return ds.field(QString::fromLatin1(column)).asString(); };
            CompanyHeader.STATUT = text("STATUT");
            CompanyHeader.ACTIVITE = text("ACTIVITE");
            CompanyHeader.CAPITAL = text("CAPITAL");
            CompanyHeader.RC = text("RC");
            CompanyHeader.RIB = text("RIB");
            CompanyHeader.MF = text("MF");
            CompanyHeader.AI = text("AI");
            CompanyHeader.NIS = text("NIS");
            CompanyHeader.ADR = text("ADR");
            CompanyHeader.ADR_SIEGE = text("ADR_SIEGE");
            CompanyHeader.VILLE = text("VILLE");
            CompanyHeader.TEL = text("TEL");
            CompanyHeader.MOB = text("MOB");
            CompanyHeader.FAX = text("FAX");
            CompanyHeader.EMAIL = text("EMAIL");
            CompanyHeader.WEB = text("WEB");
        }
    } catch (const DbError &err) {
        ShowError(UserText(err));
    }
}
