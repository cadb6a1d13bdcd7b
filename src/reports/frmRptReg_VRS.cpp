/*
 * Prints the payments register of one day, DateJ: a pump table on top, a two-column list of
 * payments and expenses, and the fuel stock at the end. The constructor creates the numbered
 * labels and rules for the largest case and switches them off; the print events find them by name
 * and number and show what the day needs. Lines are gathered once into m_lines and fed through
 * qLines. For a line, bdLineBeforePrint loads the payments and decides which sub-bands follow, and
 * bdPaymentsBeforePrint lays out the block from what it left in the members.
 */
#include "reports/frmRptReg_VRS.h"
#include "rules/PaymentsRegister.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/WaitCursor.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "reports/StationReport.h"

using namespace station_report;

namespace {

// Pump table of the title band.
constexpr qreal TableTop = 57;
// The table heading takes 40, so the first pump row starts at 97.
constexpr qreal RowsTop = TableTop + 40;
constexpr qreal PumpRow = 27;
// Left edges of the five columns, then the right edge of the table. ThinWidth and ThickWidth
// repeat the last two values and have to change with them.
constexpr qreal kPumpX[] = {0, 132, 264, 396, 604, 736};
constexpr int ThinWidth = 604;
constexpr int ThickWidth = 736;

// Payments block.
constexpr qreal CellRow = 18;
// Three cells of 120 make 360, the same width as five voucher columns of 72, so both parts of the
// block fill the same strip.
constexpr qreal CellWidth = 120;
constexpr qreal TacColumn = 72;

// Stock section of the summary.
constexpr qreal StockTop = 30;
constexpr qreal StockRowsTop = StockTop + 25;
constexpr qreal StockRow = 23;
constexpr qreal StockColumn = 120;

// Ground of the section title lines; bdLineBeforePrint puts white back for the others.
const QColor kHeadingColor(243, 243, 243);  // 15987699

// The register's text column holds 40 characters.
QString registerText(const QString &s)
{
    // Cuts the text to the size declared for LIBELLE in FillPaymentsRegisterLines; a shorter text
    // stays as it is.
    return s.left(40);
}

} // namespace

TfrmRptReg_VRS::TfrmRptReg_VRS(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptReg_VRS"));
    RptReg_VRS = createReport(QStringLiteral("RptReg_VRS"), QStringLiteral("Registre des Versements"), 8, 3, 8, 6);
    // The lines run in two columns, which is why their bands are laid out for a width of about 365
    // and not for the whole page.
    RptReg_VRS->columns = 2;
    RptReg_VRS->columnSpace = 10;
    const qreal width = RptReg_VRS->printableWidth();

    // Title band: heading and pump table.
    bdTitle = RptReg_VRS->addBand(rpt::BandKind::Title, QStringLiteral("bdTitle"), 97);
    lblStatut = AddText(bdTitle, QStringLiteral("lblStatut"), {0, 0, 450, 18}, {}, Arial(10, true));
    lTitle = AddText(bdTitle, QStringLiteral("lTitle"), {0, 18, width, 22}, QStringLiteral("REGISTRE DES VERSEMENTS"),
                     Arial(13, true, true), Qt::AlignHCenter);
    lPeriode = AddText(bdTitle, QStringLiteral("lPeriode"), {0, 40, width, 16}, {}, Arial(9, true), Qt::AlignHCenter);
    // Frame and vertical rules are as high as the heading for now. layOutPumps lengthens them when
    // the number of pumps is known.
    eFrame = AddFrame(bdTitle, QStringLiteral("eFrame"), {1, TableTop, kPumpX[5], 40});
    AddRule(bdTitle, QStringLiteral("hHead_1"), {kPumpX[1], TableTop + 20, kPumpX[3] - kPumpX[1], 0});
    AddRule(bdTitle, QStringLiteral("hHead_2"), {1, RowsTop, kPumpX[5], 0});
    vRule_1 = AddRule(bdTitle, QStringLiteral("vRule_1"), {kPumpX[1], TableTop, 0, 40}, 1, true);
    // Starts 20 lower than the other rules because it divides opening from closing, under the
    // common INDEX heading.
    vRule_2 = AddRule(bdTitle, QStringLiteral("vRule_2"), {kPumpX[2], TableTop + 20, 0, 20}, 1, true);
    vRule_3 = AddRule(bdTitle, QStringLiteral("vRule_3"), {kPumpX[3], TableTop, 0, 40}, 1, true);
    vRule_4 = AddRule(bdTitle, QStringLiteral("vRule_4"), {kPumpX[4], TableTop, 0, 40}, 1, true);
    const QFont head = Arial(8, true);
    AddText(bdTitle, QStringLiteral("lProduits"), {kPumpX[0] + 2, TableTop + 12, 128, 16}, QStringLiteral("P R O D U I T S"), head, Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lIndex"), {kPumpX[1] + 2, TableTop + 3, 260, 16}, QStringLiteral("I N D E X"), head, Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lOuverture"), {kPumpX[1] + 2, TableTop + 23, 128, 16}, QStringLiteral("OUVERTURE"), head, Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lFermeture"), {kPumpX[2] + 2, TableTop + 23, 128, 16}, QStringLiteral("FERMETURE"), head, Qt::AlignHCenter);
    AddText(bdTitle, QStringLiteral("lVentes"), {kPumpX[3] + 2, TableTop + 12, 204, 16}, QStringLiteral("VENTES EN LITRES"), head, Qt::AlignHCenter);
    auto *total = AddText(bdTitle, QStringLiteral("lVentesT"), {kPumpX[4] + 2, TableTop + 4, 128, 32}, QStringLiteral("TOTAL VENTES EN LITRES"),
                          head, Qt::AlignHCenter);
    total->wordWrap = true;
    // Rows are numbered from 1 and later found by these names, so a prefix changed here must
    // change in layOutPumps too. Row 1 has its text at 97 + 5 = 102, row 2 at 129.
    for (int i = 1; i <= PumpRows; ++i) {
        const qreal y = RowsTop + (i - 1) * PumpRow + 5;
        AddText(bdTitle, QStringLiteral("lCpt_%1").arg(i), {kPumpX[0] + 6, y, 124, 16}, {}, Arial(9, true));
        AddText(bdTitle, QStringLiteral("lOpen_%1").arg(i), {kPumpX[1] + 4, y, 124, 16}, {}, Arial(9), Qt::AlignHCenter);
        AddText(bdTitle, QStringLiteral("lClose_%1").arg(i), {kPumpX[2] + 4, y, 124, 16}, {}, Arial(9), Qt::AlignHCenter);
        AddText(bdTitle, QStringLiteral("lVente_%1").arg(i), {kPumpX[3] + 4, y, 200, 16}, {}, Arial(9), Qt::AlignHCenter);
        AddText(bdTitle, QStringLiteral("lVenteT_%1").arg(i), {kPumpX[4] + 4, y, 124, 16}, {}, Arial(9, true), Qt::AlignHCenter);
        // The last possible row gets no rule below it, so there is one fewer of these than there
        // are rows.
        if (i < PumpRows)
            AddRule(bdTitle, QStringLiteral("lH_%1").arg(i), {1, RowsTop + i * PumpRow, ThinWidth, 0});
    }

    // One line per work-table row.
    bdLine = RptReg_VRS->addBand(rpt::BandKind::Detail, QStringLiteral("bdLine"), 23);
    lNumDep = AddText(bdLine, QStringLiteral("lNumDep"), {5, 3, 45, 15}, {}, Arial(10));
    dbLibelle = AddText(bdLine, QStringLiteral("dbLibelle"), {5, 4, 260, 18}, {}, Arial(11, true));
    dbMontant = AddText(bdLine, QStringLiteral("dbMontant"), {266, 4, 94, 18}, {}, Arial(11, true), Qt::AlignRight);

    // Payments block.
    bdPayments = RptReg_VRS->addSubDetail(QStringLiteral("bdPayments"), 35, nullptr, bdLine);
    // Hangs under bdLine and has no data source; its OnNeedData handler says whether there is a
    // block to print.
    lEspeces = AddText(bdPayments, QStringLiteral("lEspeces"), {5, 2, 100, 16}, QStringLiteral("ESPECES"), Arial(8, true, true));
    // Cells run left to right, three to a row. Cell 5 stands in the second column of the second
    // row: x = 5 + 1 * 120 = 125, y = 20 + 1 * 18 = 38.
    for (int k = 1; k <= PaymentCells; ++k) {
        const qreal x = 5 + ((k - 1) % 3) * CellWidth;
        const qreal y = 20 + ((k - 1) / 3) * CellRow;
        AddText(bdPayments, QStringLiteral("lNum_%1").arg(k), {x, y, 30, 15}, {}, Arial(8));
        AddText(bdPayments, QStringLiteral("dbMt_%1").arg(k), {x + 28, y, CellWidth - 36, 15}, {}, Arial(8), Qt::AlignRight);
    }
    // Whatever is put into voucherPart is moved and switched as one by bdPaymentsBeforePrint. That
    // method works out the vertical offset from the element's name, so a new element needs a name
    // that fits its rules.
    voucherPart.append(AddFrame(bdPayments, QStringLiteral("eTac_1"), {5, 0, 5 * TacColumn, 22}));
    voucherPart.append(AddFrame(bdPayments, QStringLiteral("eTac_2"), {5, 22, 5 * TacColumn, 22}));
    for (int c = 1; c <= 4; ++c)
        voucherPart.append(AddRule(bdPayments, QStringLiteral("vTac_%1").arg(c), {5 + c * TacColumn, 0, 0, 44}, 1, true));
    for (int k = 1; k <= VoucherValues; ++k) {
        voucherPart.append(AddText(bdPayments, QStringLiteral("lTac_%1").arg(k), {7 + (k - 1) * TacColumn, 3, TacColumn - 4, 15}, {},
                                   Arial(8, true), Qt::AlignHCenter));
        voucherPart.append(AddText(bdPayments, QStringLiteral("dbTac_%1").arg(k), {7 + (k - 1) * TacColumn, 25, TacColumn - 6, 15}, {},
                                   Arial(8), Qt::AlignRight));
    }
    // The total takes the fifth column, at 7 + 4 * 72 = 295, which leaves four columns for the
    // voucher values.
    lTotalTacs = AddText(bdPayments, QStringLiteral("lTotalTacs"), {7 + 4 * TacColumn, 3, TacColumn - 4, 15}, QStringLiteral("TOTAL TACS "),
                         Arial(8, true), Qt::AlignHCenter);
    dbTotalTacs = AddText(bdPayments, QStringLiteral("dbTotalTacs"), {7 + 4 * TacColumn, 25, TacColumn - 6, 15}, {}, Arial(8, true),
                          Qt::AlignRight);
    voucherPart.append(lTotalTacs);
    voucherPart.append(dbTotalTacs);
    lTermes = AddText(bdPayments, QStringLiteral("lTermes"), {5, 0, 100, 16}, QStringLiteral("TERMES"), Arial(8, true, true));

    // Hangs under the payments block and takes its rows from qTermes, which bdLineBeforePrint
    // opens anew for an attendant line.
    bdTermes = RptReg_VRS->addSubDetail(QStringLiteral("bdTermes"), 18, &qTermes, bdPayments);
    lNumT = AddText(bdTermes, QStringLiteral("lNumT"), {10, 1, 40, 15}, {}, Arial(8));
    dbLibT = AddText(bdTermes, QStringLiteral("dbLibT"), {50, 1, 210, 15}, {}, Arial(8));
    dbMtT = AddText(bdTermes, QStringLiteral("dbMtT"), {266, 1, 94, 15}, {}, Arial(8), Qt::AlignRight);

    // Summary: the fuel stock of the day.
    bdSummary = RptReg_VRS->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), StockRowsTop + FuelRows * StockRow + 10);
    AddText(bdSummary, QStringLiteral("lStock"), {0, 6, width, 18}, QStringLiteral("STOCK CARBURANTS"), Arial(11, true, true), Qt::AlignHCenter);
    const char *captions[] = {"PRODUITS", "STOCK INITIAL", "APPROVIS.", "SORTIES DU JOUR", "STOCK FINAL"};
    const qreal stockWidth = 5 * StockColumn;
    // Centres the table of five columns, 600 in all, on the printable width.
    const qreal stockLeft = (width - stockWidth) / 2;
    AddFrame(bdSummary, QStringLiteral("eStockHead"), {stockLeft, StockTop, stockWidth, 25});
    for (int c = 0; c < 5; ++c)
        AddText(bdSummary, QStringLiteral("lStockHead_%1").arg(c + 1), {stockLeft + c * StockColumn + 2, StockTop + 5, StockColumn - 4, 15},
                QLatin1String(captions[c]), Arial(8, true), Qt::AlignHCenter);
    // Height 0 for now: bdSummaryBeforePrint sets it from the number of fuels, as it does for the
    // vertical rules.
    eStockFrame = AddFrame(bdSummary, QStringLiteral("eStockFrame"), {stockLeft, StockRowsTop, stockWidth, 0});
    for (int c = 1; c <= 4; ++c)
        stockRules.append(AddRule(bdSummary, QStringLiteral("vStock_%1").arg(c), {stockLeft + c * StockColumn, StockTop, 0, 0}, 1, true));
    for (int i = 1; i <= 3; ++i)
        AddRule(bdSummary, QStringLiteral("hStock_%1").arg(i), {stockLeft, StockRowsTop + i * StockRow, stockWidth, 0});
    // These prefixes name the stock cells from left to right, in the order of the captions above.
    // The same list serves further down to switch the cells off.
    const char *cells[] = {"lCarb_", "lSI_", "lAppro_", "lOut_", "lSF_"};
    for (int a = 1; a <= FuelRows; ++a)
        for (int c = 0; c < 5; ++c)
            AddText(bdSummary, QLatin1String(cells[c]) + QString::number(a),
                    {stockLeft + c * StockColumn + 4, StockRowsTop + (a - 1) * StockRow + 4, StockColumn - 10, 15}, {}, Arial(9, c == 0),
                    c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    lProduct = AddProductFooter(RptReg_VRS);

    // Numbered elements start switched off, so that a number with no data behind it leaves no
    // trace on the page. The count given must match the number created above.
    for (const char *prefix : {"lCpt_", "lOpen_", "lClose_", "lVente_", "lVenteT_"})
        SwitchOffAll(*RptReg_VRS, QLatin1String(prefix), PumpRows);
    SwitchOffAll(*RptReg_VRS, QStringLiteral("lH_"), PumpRows - 1);
    SwitchOffAll(*RptReg_VRS, QStringLiteral("lNum_"), PaymentCells);
    SwitchOffAll(*RptReg_VRS, QStringLiteral("dbMt_"), PaymentCells);
    SwitchOffAll(*RptReg_VRS, QStringLiteral("lTac_"), VoucherValues);
    SwitchOffAll(*RptReg_VRS, QStringLiteral("dbTac_"), VoucherValues);
    for (const char *prefix : cells)
        SwitchOffAll(*RptReg_VRS, QLatin1String(prefix), FuelRows);

    RptReg_VRS->dataSource = &qLines;
    RptReg_VRS->BeforePrint = [this](rpt::Report &, bool &) { RptReg_VRSBeforePrint(); };
    bdLine->BeforePrint = [this](rpt::Band &, bool &print) { bdLineBeforePrint(print); };
    // Answers yes once per line and then no, so the block prints a single time. bdLineBeforePrint
    // sets the flag again for the next line that has a block.
    bdPayments->OnNeedData = [this](rpt::Band &, bool &more) {
        more = m_blockPending;
        m_blockPending = false;
    };
    bdPayments->BeforePrint = [this](rpt::Band &, bool &) { bdPaymentsBeforePrint(); };
    bdTermes->BeforePrint = [this](rpt::Band &, bool &) { bdTermesBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
    RptReg_VRS->AfterPrint = [this](rpt::Report &) { RptReg_VRSAfterPrint(); };
    RptReg_VRS->AfterPreview = [this](rpt::Report &) { RptReg_VRSAfterPrint(); };
}

TfrmRptReg_VRS::~TfrmRptReg_VRS() = default;

// Gathers the day's sums into m_lines, in printing order. NUM tells bdLineBeforePrint what a line
// is: 1, 3 and 5 are section titles, 2 an attendant group, 4 a customer, 10 an expense.
// ID_POMPISTE holds the id of whichever of these the line stands for, and -2 on a title.
void TfrmRptReg_VRS::FillPaymentsRegisterLines()
{
    WaitCursor wait;
    // The lines stay this window's, in memory: nothing is written for a print, so two
    // stations under one user name never print each other's lines.
    QVector<QVector<QVariant>> lines;
    // The values are put in by position, so their order here must be that of the fields declared
    // for m_lines below.
    auto add = [&](qint64 id, int num, const QString &text, Amount amount) {
        lines.append({qlonglong(id), num, registerText(text), QVariant::fromValue(amount)});
    };
    const PaymentsRegisterSums sums = PaymentsRegisterOf(DM->db(), DateJ);
    // Titles are added even when their section is empty. Their zero amount is not shown, as
    // bdLineBeforePrint switches the amount label off.
    add(-2, 1, QStringLiteral("VERSEMENTS POMPISTES"), Amount());
    for (const RegisterSum &group : sums.attendantGroups)
        add(group.id, 2, group.name, group.amount);
    add(-2, 3, QStringLiteral("VERSEMENTS CLIENTS"), Amount());
    for (const RegisterSum &customer : sums.customers)
        add(customer.id, 4, customer.name, customer.amount);
    add(-2, 5, QStringLiteral("ACOMPTES ET DEPENSES"), Amount());
    for (const RegisterSum &expense : sums.expenses)
        add(expense.id, 10, expense.name, expense.amount);
    m_lines = DataSet({{QStringLiteral("ID_POMPISTE"), FieldKind::Integer},
                       {QStringLiteral("NUM"), FieldKind::Integer},
                       {QStringLiteral("LIBELLE"), FieldKind::Text, 0, 40},
                       {QStringLiteral("MONTANT"), FieldKind::Numeric, 2}},
                      std::move(lines));
    // Later runs of this window use the same lines again, so DateJ has to be set before the first
    // run.
    m_filled = true;
}

void TfrmRptReg_VRS::layOutPumps()
{
    const rpt::Report &r = *RptReg_VRS;
    // The pumps are the meters, grouped by the fuel of their tank.
    const QVector<PumpDay> pumps = PumpsDayOf(DM->db(), DateJ);
    const int count = int(pumps.size());
    // With 3 pumps this leaves rules 1 and 2 on and the later ones off. The loop further down
    // switches on the rule of the last pump as well, where there is one.
    for (int i = 1; i < PumpRows; ++i)
        SwitchOn(r, QStringLiteral("lH_"), i, count > i);
    eFrame->rect.moveLeft(1);
    // With 3 pumps the band is 3 * 27 + 97 = 178 high. The frame starts at 57 with a height of 121
    // and vRule_2 at 77 with a height of 101, so they end at 178 too. The constants 97, 40 and 20
    // belong together.
    bdTitle->height = count * PumpRow + 97;
    for (rpt::Shape *s : {eFrame, vRule_1, vRule_3, vRule_4})
        s->rect.setHeight(count * PumpRow + 40);
    vRule_2->rect.setHeight(count * PumpRow + 20);

    for (int i = 1; i <= count; ++i) {
        const PumpDay &pump = pumps[i - 1];
        // The fuel's total comes with just one of its pumps, the last, so its presence also marks
        // the end of the fuel's group.
        const bool last = pump.fuelLitres.has_value();
        // There is no rule for the last possible row, hence the test. Between pumps of one fuel
        // the rule is thin and stops before the total column; after a fuel it is thick and crosses
        // the whole table.
        if (auto *rule = RunColumn<rpt::Shape>(r, QStringLiteral("lH_"), i)) {
            rule->enabled = true;
            rule->pen.setWidth(last ? 3 : 1);
            rule->rect.setWidth(last ? ThickWidth : ThinWidth);
        }
        // The total is centred on the rows of its fuel. For three pumps in rows 3 to 5 the text
        // goes from 210 up by 2 * 27 / 2 = 27 to 183, level with row 4. With two pumps it stands
        // halfway between them.
        if (last)
            if (rpt::Label *t = ShowText(r, QStringLiteral("lVenteT_"), i, PlainInt(*pump.fuelLitres)))
                t->rect.moveTop(RowsTop + (i - 1) * PumpRow + 5 - (pump.fuelPumps - 1) * PumpRow / 2);
        const qint64 litres = pump.litres();
        ShowText(r, QStringLiteral("lCpt_"), i, pump.label.trimmed());
        // A dash says that there is no reading for the day, which a 0 would hide.
        ShowText(r, QStringLiteral("lOpen_"), i, pump.day.read ? PlainInt(pump.day.opening) : QStringLiteral("-"));
        ShowText(r, QStringLiteral("lClose_"), i, pump.day.read ? PlainInt(pump.day.closing) : QStringLiteral("-"));
        ShowText(r, QStringLiteral("lVente_"), i, litres == 0 ? QStringLiteral("-") : PlainInt(litres));
    }
}

void TfrmRptReg_VRS::RptReg_VRSBeforePrint()
{
    FillProduct(lProduct);
    lblStatut->caption = CompanyName();
    // Both running numbers restart with a run. m_termCount is not reset anywhere else, so the
    // deferred lines are numbered on from one attendant to the next.
    m_expenseCount = 0;
    m_termCount = 0;
    lPeriode->caption = PeriodCaption(DateJ, DateJ);
    layOutPumps();
    // The lines are gathered on the first run and kept; the pump table above is read anew each
    // time.
    if (!m_filled)
        FillPaymentsRegisterLines();
    // Needed on later runs too, since RptReg_VRSAfterPrint empties the source.
    qLines.open(m_lines);
}

// Sets the look of the line from its NUM, loads the payments behind it and decides whether the
// line and its sub-bands print. It leaves m_payments, m_paymentCount, m_voucherHeight and
// m_attendantBlock for bdPaymentsBeforePrint, which must run after it.
void TfrmRptReg_VRS::bdLineBeforePrint(bool &printBand)
{
    const DataSet &row = qLines.dataSet();
    const int num = int(row.field(QStringLiteral("NUM")).asInteger());
    const qint64 id = row.field(QStringLiteral("ID_POMPISTE")).asInteger();
    const Amount amount = row.field(QStringLiteral("MONTANT")).asAmount();
    dbLibelle->caption = row.field(QStringLiteral("LIBELLE")).asString().trimmed();
    // The labels are the same objects for all lines, so the standard look is put back first.
    // Without it, the line after a title or an expense would keep that one's font, position and
    // colour.
    dbLibelle->font = Arial(11, true);
    dbLibelle->rect = {5, 4, 260, 18};
    dbMontant->rect = {266, 4, 94, 18};
    dbMontant->font = Arial(11, true);
    dbMontant->enabled = true;
    lNumDep->enabled = false;
    bdLine->color = Qt::white;

    bool block = false;
    if (num == 2 || num == 4) {
        bdLine->height = 23;
        dbMontant->caption = MoneyText(amount);
        block = true;
    } else if (num == 10) {
        // Expenses are numbered in printing order and set in smaller type, with the text moved
        // right to make room for the number.
        lNumDep->enabled = true;
        lNumDep->caption = QString::number(++m_expenseCount) + QStringLiteral(" - ");
        bdLine->height = 19;
        dbLibelle->rect = {54, 2, 225, 16};
        dbLibelle->font = Arial(10);
        dbMontant->rect = {281, 2, 65, 16};
        dbMontant->font = Arial(10);
        dbMontant->caption = MoneyText(amount);
    } else {
        // A section title: the line is 10 higher than a payment line and its text sits 10 lower,
        // which leaves a gap above it.
        bdLine->height = 33;
        bdLine->color = kHeadingColor;
        dbLibelle->rect = {5, 14, 260, 18};
        dbLibelle->font = Arial(12, true, true);
        dbMontant->enabled = false;
    }
    // Clears what the previous line left, so that titles and expenses get no block and a customer
    // does not inherit an attendant's vouchers.
    m_paymentCount = 0;
    m_voucherHeight = 0;
    bdTermes->enabled = false;
    m_attendantBlock = num == 2;
    m_payments = GroupDayPayments();

    if (num == 2) {
        m_payments = GroupDayPaymentsOf(DM->db(), id, DateJ);
        m_paymentCount = int(m_payments.cash.size());
        // Room for the two voucher frames of 22 and a gap of 6. The value doubles as the sign that
        // there are vouchers: 0 switches the whole part off.
        if (!m_payments.vouchers.isEmpty())
            m_voucherHeight = 50;
        qTermes.open(m_payments.terms);
        // bdPaymentsBeforePrint reads this flag back to know whether to leave room for the TERMES
        // heading.
        bdTermes->enabled = !qTermes.dataSet().isEmpty();
    } else if (num == 4) {
        // For a customer just the cash is loaded; vouchers and terms stay empty.
        m_payments.cash = CustomerDayCash(DM->db(), id, DateJ);
        m_paymentCount = int(m_payments.cash.size());
    }
    // An attendant or a customer without cash that day prints neither line nor block.
    if (block)
        printBand = m_paymentCount > 0;
    // Titles and expenses leave printBand as it came and get no block. The same condition sets
    // m_blockPending, so the band is not asked for a row it should not have.
    bdPayments->enabled = block && m_paymentCount > 0;
    m_blockPending = bdPayments->enabled;
}

// Builds the block from top to bottom: cash cells, voucher part, then the TERMES heading for the
// band below. The heights depend on the number of payments, so positions are worked out anew for
// each line.
void TfrmRptReg_VRS::bdPaymentsBeforePrint()
{
    const rpt::Report &r = *RptReg_VRS;
    // Hides the cells of the previous block, which would otherwise show through when this one has
    // fewer payments.
    SwitchOffAll(r, QStringLiteral("lNum_"), PaymentCells);
    SwitchOffAll(r, QStringLiteral("dbMt_"), PaymentCells);
    // Division rounded up: 7 payments give 9 / 3 = 3 rows, 6 give 8 / 3 = 2. The 20 added next is
    // the space of the ESPECES heading, so 3 rows put the vouchers at 74.
    const int rows = (m_paymentCount + 2) / 3;
    const qreal voucherTop = rows * CellRow + 20;
    const bool terms = bdTermes->enabled;
    lTermes->enabled = terms;
    if (terms) {
        // With 3 rows, vouchers and terms, the band is 54 + 50 + 35 = 139 high and TERMES stands
        // at 120, just under the vouchers, which end at 74 + 44 = 118.
        bdPayments->height = rows * CellRow + m_voucherHeight + 35;
        lTermes->rect.moveTop(rows * CellRow + 66);
    } else {
        bdPayments->height = rows * CellRow + m_voucherHeight + 15;
    }
    // The voucher part keeps its own layout, moved under the cash payments: frames at +0
    // and +22, headings at +3, amounts at +25.
    for (rpt::Element *e : voucherPart) {
        const QString name = e->name();
        // The full name eTac_2 has to be tested before the prefix eTac_, or the lower frame would
        // land on the upper one. With the part at 74, the frames go to 74 and 96, headings to 77
        // and amounts to 99.
        const qreal offset = name == QLatin1String("eTac_2") ? 22
                             : name.startsWith(QLatin1String("eTac_")) || name.startsWith(QLatin1String("vTac_")) ? 0
                             : name.startsWith(QLatin1String("db")) ? 25
                                                                     : 3;
        e->rect.moveTop(voucherTop + offset);
        e->enabled = m_voucherHeight > 0;
    }
    // Stops at whichever ends first, the cells created or the payments read.
    for (int k = 1; k <= PaymentCells && k <= m_payments.cash.size(); ++k) {
        ShowText(r, QStringLiteral("lNum_"), k, QString::number(k) + QStringLiteral(" - "));
        ShowText(r, QStringLiteral("dbMt_"), k, MoneyText(m_payments.cash[k - 1]));
    }
    for (const QString &prefix : {QStringLiteral("lTac_"), QStringLiteral("dbTac_")})
        for (int k = 1; k <= VoucherValues; ++k)
            if (auto *l = RunColumn<rpt::Label>(r, prefix, k)) {
                // The loop over voucherPart has just switched on every value column. They are
                // cleared here and those in use are shown again below, so this order matters. The
                // two total labels have other prefixes and keep their state.
                l->caption.clear();
                l->enabled = false;
            }
    // A customer's block ends here, with cash alone.
    if (!m_attendantBlock)
        return;
    // Without vouchers the heading moves up into their place. This must come after the general
    // position set above, which it replaces: with 3 rows, 74 instead of 120.
    if (m_payments.vouchers.isEmpty())
        lTermes->rect.moveTop(voucherTop);
    for (int k = 1; k <= VoucherValues && k <= m_payments.vouchers.size(); ++k) {
        ShowText(r, QStringLiteral("lTac_"), k, MoneyText(m_payments.vouchers[k - 1].value));
        ShowText(r, QStringLiteral("dbTac_"), k, MoneyText(m_payments.vouchers[k - 1].amount));
    }
    dbTotalTacs->caption = MoneyText(m_payments.vouchersTotal);
}

void TfrmRptReg_VRS::bdTermesBeforePrint()
{
    const DataSet &t = qTermes.dataSet();
    // Called once per row of qTermes; the number goes on from the previous attendant's last one.
    lNumT->caption = QString::number(++m_termCount) + QStringLiteral(" - ");
    dbLibT->caption = t.field(QStringLiteral("LIBELLE")).asString().trimmed();
    dbMtT->caption = MoneyText(t.field(QStringLiteral("MONTANT")).asAmount());
}

// Fills the stock table, one row per fuel in the order of NO_ORD, and fits its frame and rules to
// the number of fuels.
void TfrmRptReg_VRS::bdSummaryBeforePrint()
{
    const rpt::Report &r = *RptReg_VRS;
    DataSet fuels = Query(DM->db(), QStringLiteral("SELECT * FROM T_CARB ORDER BY NO_ORD")).open();
    const int n = fuels.recordCount();
    eStockFrame->rect.setHeight(n * StockRow + 2);
    // These rules start at the table heading, 25 above the frame, and so are 25 longer. With 3
    // fuels the frame runs from 55 to 126 and the rules from 30 to 126.
    for (rpt::Shape *rule : stockRules)
        rule->rect.setHeight(n * StockRow + 27);
    // Rule i lies below row i and shows when another row follows: 3 fuels need rules 1 and 2.
    for (int i = 1; i <= 3; ++i)
        SwitchOn(r, QStringLiteral("hStock_"), i, n > i);

    int a = 0;
    // The second test keeps a within the rows that the constructor made.
    for (fuels.first(); !fuels.eof() && a < FuelRows; fuels.next()) {
        ++a;
        const FuelDayStock day = FuelDayStockOf(DM->db(), fuels.field(QStringLiteral("ID_CARB")).asInteger(), DateJ, ExerciseYear);
        ShowText(r, QStringLiteral("lCarb_"), a, fuels.field(QStringLiteral("LIBELLE")).asString().trimmed());
        ShowText(r, QStringLiteral("lSI_"), a, PlainInt(day.opening));
        ShowText(r, QStringLiteral("lAppro_"), a, PlainInt(day.delivered));
        ShowText(r, QStringLiteral("lOut_"), a, PlainInt(day.sold));
        ShowText(r, QStringLiteral("lSF_"), a, PlainInt(day.closing));
    }
}

// Lets go of the rows shown but keeps m_lines, from which the next run opens qLines again.
void TfrmRptReg_VRS::RptReg_VRSAfterPrint()
{
    qLines.open(DataSet());
    qTermes.open(DataSet());
}

// The register covers a single day, so it takes the end of the requested period and does not look
// at its start. DateJ is set before Preview, as the print events read it.
REGISTER_REPORT("mnPrintReg_VRS", [](QWidget *owner, const WindowRegistry::ReportRequest &request) {
    TfrmRptReg_VRS w(owner);
    w.DateJ = request.to;
    w.RptReg_VRS->Preview();
});
