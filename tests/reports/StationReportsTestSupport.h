// The station reports of the print menu read the older layout of the data: tables and
// columns that the schema script does not make. Their tests run on two databases made by
// the program itself: the shared one, as the script leaves it, and one to which the older
// layout's columns were added, on which the reports can print.
#pragma once

#include "ReportsTestSupport.h"

#include "kernel/DataModule.h"
#include "kernel/Format.h"
#include "kernel/db/Query.h"
#include "kernel/schema/Schema.h"
#include "support/DataModuleDatabase.h"

#include <QTemporaryDir>

namespace reports_test {

class OldLayoutTest : public ReportWindowTest {
protected:
    static void SetUpTestSuite()
    {
        scriptModule = test::sharedDataModule();
        oldFolder = new QTemporaryDir;
        const QString keepPath = DbPath;
        Schema::CreationPauseMs = 0;
        DbPath = oldFolder->path() + QStringLiteral("/Tarvik_DB.DAT");
        oldModule = new TDM;
        oldModule->OpenDatabase();
        DbPath = keepPath;
        for (const char *sql : {"ALTER TABLE T_POMPE ADD ID_CARB SMALLINT", "ALTER TABLE FDET_H ADD ID_CARB SMALLINT",
                                "ALTER TABLE VCR_P ADD ID_POMPISTE INTEGER", "ALTER TABLE VCR_P ADD ID_FAM_CARB SMALLINT",
                                "ALTER TABLE VCR_P ADD LIBELLE CHAR(40)", "ALTER TABLE T_POMPISTE ADD PRENOM CHAR(60)",
                                "ALTER TABLE VCR_TAC ADD VAL_TAC NUMERIC(15,2)",
                                "CREATE TABLE T_TYPE_TAC (ID_TAC SMALLINT, LIBELLE CHAR(30), NO_ORD SMALLINT)"}) {
            Query(oldModule->db(), QString::fromLatin1(sql)).exec();
            oldModule->db().commit();
        }
    }
    static void TearDownTestSuite()
    {
        delete oldModule;
        oldModule = nullptr;
        delete oldFolder;
        oldFolder = nullptr;
        DM = scriptModule;
    }
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        DM = oldModule;
        CurrentUserName = QStringLiteral("MANAGER");
    }
    void TearDown() override
    {
        // Every test starts from empty tables.
        scriptModule->Rollback();
        for (TDM *m : {oldModule}) {
            m->Rollback();
            for (const char *t : {"T_CARB", "T_POMPE", "VENTE", "FENT_H", "FDET_H", "FFR", "VCR_P", "VCR_TAC", "T_POMPISTE",
                                  "FVCR", "FCL", "FDEP", "FDEPOT_BNQ", "T_BNQ", "FENT_B", "FDET_B", "T_FAM_CARB",
                                  "MVT_STK_CARB", "F_INDEX", "T_STK_INIT"})
                Query(m->db(), QStringLiteral("DELETE FROM ") + QLatin1String(t)).exec();
            Query(m->db(), QStringLiteral("DELETE FROM T_TYPE_TAC")).exec();
            m->db().commit();
        }
        DM = scriptModule;
        ReportWindowTest::TearDown();
    }
    // Runs statements on the database the reports read, and commits.
    static void run(std::initializer_list<const char *> statements)
    {
        for (const char *sql : statements)
            Query(DM->db(), QString::fromUtf8(sql)).exec();
        DM->db().commit();
    }
    // Previews a report that the database refuses: no preview opens, and the user sees
    // (and confirms) the server's message, returned.
    static QStringList refusedPreview(rpt::Report &report)
    {
        bool previewed = false;
        report.OnPreview = [&](rpt::Report &, std::shared_ptr<rpt::PreparedReport>) { previewed = true; };
        Modal::clearHistory();
        Modal::answer(test::pressButton(QStringLiteral("OK")));
        report.Preview();
        EXPECT_FALSE(previewed);
        const QStringList shown = test::shownMessages();
        EXPECT_EQ(shown.size(), 1);
        if (!Modal::history().isEmpty())
            EXPECT_EQ(Modal::history().last().caption, QStringLiteral("Erreur"));
        return shown;
    }
    // The reports read the database the script made.
    static void useScriptDatabase() { DM = scriptModule; }

    static inline TDM *scriptModule = nullptr;
    static inline TDM *oldModule = nullptr;
    static inline QTemporaryDir *oldFolder = nullptr;
};

// Rows whose order the reports leave open, compared sorted.
inline QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace reports_test
