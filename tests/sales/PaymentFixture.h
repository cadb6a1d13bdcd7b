// What the customer and supplier payment tests share: the cash fixture's database with the
// partner, document and payment tables emptied, the payment options kept and put back, and
// rows of partners, invoices and payments written in one call.
#pragma once

#include "station/CashFixture.h"

#include "kernel/db/Query.h"

#include <QDate>
#include <QTime>

namespace test {

class PaymentFixture : public CashFixture {
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        for (const char *table : {"FVCR", "FVFR", "FCL", "FFR", "FENT", "FENT_H"})
            Query(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(table)).exec();
        db().commit();
        keptCustomerOption = CanDeletePayments;
        keptSupplierOption = CanEditSupplierPayments;
        CanDeletePayments = true;
        CanEditSupplierPayments = true;
        // New payments take keys above the fixture's.
        DataSet ds = Query(db(), QStringLiteral("SELECT GEN_ID(GEN_ID_VRS, 0) AS V FROM RDB$DATABASE")).open();
        if (ds.field(QStringLiteral("V")).asInteger() < 1000) {
            Query(db(), QStringLiteral("SET GENERATOR GEN_ID_VRS TO 1000")).exec();
            db().commit();
        }
    }
    void TearDown() override
    {
        CanDeletePayments = keptCustomerOption;
        CanEditSupplierPayments = keptSupplierOption;
        CashFixture::TearDown();
    }

    // A partner of FCL ("C") or FFR ("F") with its opening balance.
    static void partner(char kind, int id, const char *name, const char *opening = "0")
    {
        const bool customer = kind == 'C';
        Query q(db(), QStringLiteral("INSERT INTO %1 (%2, NOM, OLDSOLDE) VALUES (:ID, :NOM, %3)")
                          .arg(customer ? QStringLiteral("FCL") : QStringLiteral("FFR"),
                               customer ? QStringLiteral("ID_CLIENT") : QStringLiteral("ID_FOUR"), QLatin1String(opening)));
        q.setParam("ID", qint64(id));
        q.setParam("NOM", QString::fromUtf8(name));
        q.exec();
        db().commit();
    }
    // An invoice of FENT ("C") or FENT_H ("F"): HT, TVA, stamp and discount.
    static void invoice(char kind, int id, int partnerId, const QDate &date, const QTime &time, const char *ht,
                        const char *tva = "0", const char *stamp = "0", const char *discount = "0")
    {
        const bool customer = kind == 'C';
        Query q(db(), QStringLiteral("INSERT INTO %1 (ID_FACT, NOFACT, %2, DFACT, HFACT, MP, AVOIR, MTHT, MTTVA, MTTMB, "
                                     "MTREMISE) VALUES (:ID, :NO, :P, :D, :T, 2, 1, %3, %4, %5, %6)")
                          .arg(customer ? QStringLiteral("FENT") : QStringLiteral("FENT_H"),
                               customer ? QStringLiteral("ID_CLIENT") : QStringLiteral("ID_FOUR"), QLatin1String(ht),
                               QLatin1String(tva), QLatin1String(stamp), QLatin1String(discount)));
        q.setParam("ID", qint64(id));
        q.setParam("NO", QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')));
        q.setParam("P", qint64(partnerId));
        q.setParam("D", date);
        q.setParam("T", time);
        q.exec();
        db().commit();
    }
    // A customer payment; `invoiceId` -1 for a manual one.
    static void customerPayment(int id, int customer, const QDate &date, const char *amount, int invoiceId = -1,
                                const char *label = "VERS. ESPECE", bool cheque = false, const QTime &time = QTime(10, 0))
    {
        Query q(db(), QStringLiteral("INSERT INTO FVCR (ID_VCR, ID_CLIENT, ID_FACT, DATE_VCR, TIME_VCR, MONTANT, CHQ, "
                                     "LIBELLE, NO_CHQ, BNQ) VALUES (:ID, :C, :F, :D, :T, %1, :CHQ, :L, :N, :B)")
                          .arg(QLatin1String(amount)));
        q.setParam("ID", qint64(id));
        q.setParam("C", qint64(customer));
        q.setParam("F", qint64(invoiceId));
        q.setParam("D", date);
        q.setParam("T", time);
        q.setParam("CHQ", qint64(cheque ? 1 : 0));
        q.setParam("L", QString::fromUtf8(label));
        q.setParam("N", cheque ? QStringLiteral("123456") : QStringLiteral(""));
        q.setParam("B", cheque ? QStringLiteral("BEA") : QStringLiteral(""));
        q.exec();
        db().commit();
    }
    // A supplier payment; `mark` empty for a manual one, "H" + number for an invoice's.
    static void supplierPayment(int id, int supplier, const QDate &date, const char *amount, const char *mark = "",
                                const char *label = "VERS. ESPECE", bool cheque = false, const QTime &time = QTime(10, 0))
    {
        Query q(db(), QStringLiteral("INSERT INTO FVFR (ID_VFR, ID_FOUR, ID, DATE_VFR, TIME_VFR, MONTANT, CHQ, LIBELLE) "
                                     "VALUES (:ID, :F, :M, :D, :T, %1, :CHQ, :L)")
                          .arg(QLatin1String(amount)));
        q.setParam("ID", qint64(id));
        q.setParam("F", qint64(supplier));
        q.setParam("M", QString::fromUtf8(mark));
        q.setParam("D", date);
        q.setParam("T", time);
        q.setParam("CHQ", qint64(cheque ? 1 : 0));
        q.setParam("L", QString::fromUtf8(label));
        q.exec();
        db().commit();
    }

    bool keptCustomerOption = true;
    bool keptSupplierOption = true;
};

} // namespace test
