// The document prints' tests: the program's own database with the document, customer,
// article and fuel tables emptied before and after each test, and rows put in by hand.
#pragma once

#include "ReportsTestSupport.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "support/DataModuleDatabase.h"

#include <initializer_list>

namespace reports_test {

class DocPrintTest : public ReportWindowTest {
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        test::sharedDataModule();
        // Opening the data module sets the start-up values again.
        AppPath = folder.path();
        IniFileName = folder.file(QStringLiteral("Tarvik.INI"));
        AppTitle = QStringLiteral("Tarvik v. 1.0.0.1");
        ExerciseYear = 2024;
        CurrentUserName = QStringLiteral("MANAGER");
        clear();
        CompanyHeader.STATUT = QStringLiteral("SARL STATION DES ROSES");
        CompanyHeader.ACTIVITE = QStringLiteral("Distribution de carburants");
        CompanyHeader.ADR = QStringLiteral("Route nationale 4");
        CompanyHeader.VILLE = QStringLiteral("Oran");
        CompanyHeader.TEL = QStringLiteral("041 00 00 00");
        CompanyHeader.FAX = QStringLiteral("041 11 11 11");
        CompanyHeader.RC = QStringLiteral("R.C : 31/00-123456");
        CompanyHeader.MF = QStringLiteral("M.F : 000131001234567");
        CompanyHeader.AI = QStringLiteral("A.I : 31010203");
        CompanyHeader.CAPITAL = QStringLiteral("Capital : 1 000 000 DA");
    }
    void TearDown() override
    {
        clear();
        ReportWindowTest::TearDown();
    }
    static void clear()
    {
        DM->Rollback();
        for (const char *t : {"FENT", "FDET", "FENT_L", "FDET_L", "FCL", "FART", "T_CARB", "FENT_H", "FFR"})
            Query(DM->db(), QStringLiteral("DELETE FROM ") + QLatin1String(t)).exec();
        DM->db().commit();
    }
    static void run(std::initializer_list<const char *> statements)
    {
        for (const char *sql : statements)
            Query(DM->db(), QString::fromUtf8(sql)).exec();
        DM->db().commit();
    }
    // The customer of the documents: in wilaya 31 (ORAN), with a tax number and an article
    // of taxation, without trade register.
    static void customer(const char *ai = "TIN12345678")
    {
        Query q(DM->db(), QStringLiteral("INSERT INTO FCL (ID_CLIENT, NOM, ADR, ID_WIL, MF, RC, AI) VALUES "
                                         "(7, 'SARL AMINE TRANSPORT', 'Cité 20 août', 31, '  000131009876543 ', '', :AI)"));
        q.setParam(QStringLiteral("AI"), QString::fromUtf8(ai));
        q.exec();
        DM->db().commit();
    }
};

} // namespace reports_test
