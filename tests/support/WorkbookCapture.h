// For the tests of the workbook exports: a known company while it lives, and the paths of
// the workbooks the exports open, caught instead of opening them and removed at the end.
#pragma once

#include "kernel/Globals.h"
#include "platform/ExcelSheet.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace test {

class WorkbookCapture {
public:
    WorkbookCapture() : m_savedOpener(ExcelSheet::Opener()), m_savedCompany(CompanyHeader)
    {
        ExcelSheet::Opener() = [this](const QString &path) { opened << path; };
        CompanyHeader.STATUT = QStringLiteral("SARL STATION EL BARAKA");
        CompanyHeader.ACTIVITE = QStringLiteral("Distribution de carburants");
        CompanyHeader.ADR = QStringLiteral("Route nationale 1");
        CompanyHeader.VILLE = QStringLiteral("Blida");
        CompanyHeader.TEL = QStringLiteral("025 00 00 00");
        CompanyHeader.FAX = QStringLiteral("025 11 11 11");
        CompanyHeader.RC = QStringLiteral("R.C : 09B0001");
        CompanyHeader.RIB = QStringLiteral("R.I.B : 001 002");
        CompanyHeader.MF = QStringLiteral("M.F : 0009");
        CompanyHeader.AI = QStringLiteral("A.I : 0010");
    }
    ~WorkbookCapture()
    {
        ExcelSheet::Opener() = m_savedOpener;
        CompanyHeader = m_savedCompany;
        for (const QString &path : opened)
            QFile::remove(path);
    }
    WorkbookCapture(const WorkbookCapture &) = delete;
    WorkbookCapture &operator=(const WorkbookCapture &) = delete;

    QStringList opened;

private:
    std::function<void(const QString &)> m_savedOpener;
    TCompanyHeader m_savedCompany;
};

} // namespace test
