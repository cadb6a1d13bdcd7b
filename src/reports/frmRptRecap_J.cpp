/*
 * Prints a one-day recap driven by a small in-memory master list: one row per fuel family, then
 * one row standing for the section of all groups. Each master row switches on one of two
 * sub-detail bands, whose sources hold bare row numbers that index the lists m_sold and m_groups.
 * The summary band runs its own queries for the day's money, the bank deposit and the voucher
 * slips, and stretches the voucher grid to the number of kinds. DateJ has to be set before
 * printing, since every query depends on it.
 */
#include "reports/frmRptRecap_J.h"
#include "rules/Lookups.h"

#include "session/DataModule.h"
#include "kernel/Format.h"
#include "forms/WindowRegistry.h"
#include "kernel/db/Query.h"
#include "reports/StationReport.h"

using namespace station_report;

namespace {

// Vertical positions in the summary band. The six money rows of 22 end at 40 + 132 = 172, 10 above
// the deposit boxes; those take two rows of 22 and end at 226, 10 above the voucher headings.
constexpr qreal SummaryRowsTop = 40;
constexpr qreal DepositTop = 182;
constexpr qreal TacTop = 236;          // the two headings of the voucher section
constexpr qreal TacCaptionsTop = 256;
constexpr qreal TacRowsTop = 298;
constexpr qreal TacRow = 36;

// Voucher section columns: kind, then sent (count, amount, slip, date), then deducted
// (amount, slip, date).
constexpr qreal kTacX[] = {0, 88, 145, 222, 290, 372, 472, 572, 741};

} // namespace

TfrmRptRecap_J::TfrmRptRecap_J(QObject *owner) : TReportWindow(owner)
{
    setObjectName(QStringLiteral("frmRptRecap_J"));
    RptRecap_J = createReport(QStringLiteral("RptRecap_J"), QStringLiteral("Récap. Journalière"), 8, 3, 8, 6);
    const qreal width = RptRecap_J->printableWidth();

    bdPageHeader = RptRecap_J->addBand(rpt::BandKind::PageHeader, QStringLiteral("bdPageHeader"), 80);
    const TitleHeading heading = AddTitleHeading(bdPageHeader, width, 14, QStringLiteral("RECAP. JOURNALIERE"));
    lblStatut = heading.statut;
    lTitle = heading.title;
    lPeriode = AddText(bdPageHeader, QStringLiteral("lPeriode"), {0, 52, width, 18}, {}, Arial(10, true), Qt::AlignHCenter);

    struct Col { qreal left, width; const char *heading; };
    // Frames and texts are named by prefix and a number counted from 1. They sit at 28 to 50,
    // under the section title and inside a band of height 52.
    auto headings = [](rpt::Band *band, const QString &prefix, std::initializer_list<Col> cols) {
        int n = 0;
        for (const Col &c : cols) {
            ++n;
            AddFrame(band, QStringLiteral("e") + prefix + QString::number(n), {c.left, 28, c.width, 22});
            AddText(band, QStringLiteral("l") + prefix + QString::number(n), {c.left + 2, 31, c.width - 4, 16},
                    QString::fromUtf8(c.heading), Arial(9, true), Qt::AlignHCenter);
        }
    };
    auto addCells = [](rpt::Band *band, const QString &prefix, std::initializer_list<Col> cols) {
        int n = 0;
        for (const Col &c : cols)
            AddFrame(band, prefix + QString::number(++n), {c.left, 0, c.width, 22});
    };

    // Per family, what each group sold of it.
    const std::initializer_list<Col> soldCols = {{0, 260, "Nom du pompiste"}, {260, 140, "Montant vendu"}};
    bdFamille = RptRecap_J->addBand(rpt::BandKind::Detail, QStringLiteral("bdFamille"), 52);
    lFamille = AddText(bdFamille, QStringLiteral("lFamille"), {0, 4, 400, 18}, {}, Arial(11, true, true));
    headings(bdFamille, QStringLiteral("Head_"), soldCols);
    // This band and bdGroupe both hang from bdFamille. They never print for the same master row,
    // because bdFamilleBeforePrint enables one and disables the other.
    bdPompiste = RptRecap_J->addSubDetail(QStringLiteral("bdPompiste"), 22, &qPompiste, bdFamille);
    addCells(bdPompiste, QStringLiteral("eCell_"), soldCols);
    dbNom = AddText(bdPompiste, QStringLiteral("dbNom"), {4, 3, 252, 16}, {}, Arial(9));
    dbVendu = AddText(bdPompiste, QStringLiteral("dbVendu"), {264, 3, 132, 16}, {}, Arial(9), Qt::AlignRight);
    bdFamFooter = bdPompiste->addFooter(QStringLiteral("bdFamFooter"), 18);

    // Once per group, its money against all it sold.
    const std::initializer_list<Col> groupCols = {{0, 230, "Nom du pompiste"}, {230, 120, "Montant versé"}, {350, 120, "Total versé"},
                                                  {470, 120, "E c a r t "}, {590, width - 590, "Signature"}};
    bdGroupe = RptRecap_J->addSubDetail(QStringLiteral("bdGroupe"), 22, &qGroupe, bdFamille);
    bdGroupeHead = bdGroupe->addHeader(QStringLiteral("bdGroupeHead"), 52);
    AddText(bdGroupeHead, QStringLiteral("lGroupes"), {0, 4, 400, 18}, QStringLiteral("VERSEMENTS POMPISTES"), Arial(11, true, true));
    headings(bdGroupeHead, QStringLiteral("GrpHead_"), groupCols);
    addCells(bdGroupe, QStringLiteral("eGrpCell_"), groupCols);
    dbGrpNom = AddText(bdGroupe, QStringLiteral("dbGrpNom"), {4, 3, 222, 16}, {}, Arial(9));
    dbMontant = AddText(bdGroupe, QStringLiteral("dbMontant"), {234, 3, 112, 16}, {}, Arial(9), Qt::AlignRight);
    dbVerse = AddText(bdGroupe, QStringLiteral("dbVerse"), {354, 3, 112, 16}, {}, Arial(9), Qt::AlignRight);
    dbEcart = AddText(bdGroupe, QStringLiteral("dbEcart"), {474, 3, 112, 16}, {}, Arial(9), Qt::AlignRight);
    bdGroupe->addFooter(QStringLiteral("bdGrpFooter"), 18);

    // The band is always tall enough for the full number of voucher rows: 298 + 4 * 36 + 10 = 452,
    // whatever the day holds.
    bdSummary = RptRecap_J->addBand(rpt::BandKind::Summary, QStringLiteral("bdSummary"), TacRowsTop + VoucherRows * TacRow + 10);
    AddText(bdSummary, QStringLiteral("lRecap"), {0, 8, width, 20}, QStringLiteral("RECAPITULATION JOURNALIERE"), Arial(12, true, true),
            Qt::AlignHCenter);
    const char *rows[] = {"RECETTE BRUTE", "VERSEMENTS EN ESPECES", "CREDITS CLIENTS ET TACS", "AUTRES VERSEMENTS", "DEPENSES", "RECETTE NETTE"};
    // Paired with the captions by position; reordering one array means reordering the other.
    rpt::Label **values[] = {&lBrut, &lEspeces, &lAutresPompistes, &lClients, &lDepenses, &lNette};
    for (int i = 0; i < 6; ++i) {
        const qreal y = SummaryRowsTop + i * 22;
        AddFrame(bdSummary, QStringLiteral("eRecap_%1").arg(i + 1), {150, y, 420, 22});
        AddText(bdSummary, QStringLiteral("lRecap_%1").arg(i + 1), {156, y + 3, 240, 16}, QLatin1String(rows[i]), Arial(9, true));
        *values[i] = AddText(bdSummary, QStringLiteral("lRecapMt_%1").arg(i + 1), {400, y + 3, 164, 16}, {}, Arial(9, i == 5),
                             Qt::AlignRight);
    }
    const char *deposit[] = {"DESTINATION", "DATE", "PRISE PAR", "N° RECU"};
    rpt::Label **depositValues[] = {&lDestination, &lDateDepot, &lPrisePar, &lNoRecu};
    const qreal depositWidth = width / 4;
    for (int i = 0; i < 4; ++i) {
        const qreal x = i * depositWidth;
        AddFrame(bdSummary, QStringLiteral("eDepot_%1").arg(i + 1), {x, DepositTop, depositWidth, 22});
        AddText(bdSummary, QStringLiteral("lDepotHead_%1").arg(i + 1), {x + 2, DepositTop + 3, depositWidth - 4, 16},
                QString::fromUtf8(deposit[i]), Arial(8, true), Qt::AlignHCenter);
        AddFrame(bdSummary, QStringLiteral("eDepotVal_%1").arg(i + 1), {x, DepositTop + 22, depositWidth, 22});
        *depositValues[i] = AddText(bdSummary, QStringLiteral("lDepot_%1").arg(i + 1), {x + 2, DepositTop + 25, depositWidth - 4, 16},
                                    {}, Arial(9), Qt::AlignHCenter);
    }

    AddText(bdSummary, QStringLiteral("lEnvoi"), {kTacX[0], TacTop, kTacX[5] - 4, 16}, QStringLiteral("ENVOI DES TACS"),
            Arial(9, true, true), Qt::AlignHCenter);
    AddText(bdSummary, QStringLiteral("lDeduction"), {kTacX[5], TacTop, kTacX[8] - kTacX[5], 16},
            QStringLiteral("DEDUCTION DES TACS"), Arial(9, true, true), Qt::AlignHCenter);
    const char *captions[] = {"", "NBRE DE TACS", "MONTANT", "N° BORDEREAU", "DATE D'ENVOI", "MONTANT", "N° BORDEREAU", "DATE D'ENVOI"};
    AddFrame(bdSummary, QStringLiteral("eTacHeadEnv"), {kTacX[0], TacCaptionsTop, kTacX[5] - 4, TacRowsTop - TacCaptionsTop - 2});
    AddFrame(bdSummary, QStringLiteral("eTacHeadDed"), {kTacX[5], TacCaptionsTop, kTacX[8] - kTacX[5], TacRowsTop - TacCaptionsTop - 2});
    // Starts at 1 because the column of voucher kinds has no caption.
    for (int c = 1; c < 8; ++c)
        AddText(bdSummary, QStringLiteral("lTacHead_%1").arg(c), {kTacX[c] + 1, TacCaptionsTop + 5, kTacX[c + 1] - kTacX[c] - 2, 30},
                QString::fromUtf8(captions[c]), Arial(7, true), Qt::AlignHCenter)
            ->wordWrap = true;
    // Both frames and the vertical rules start with no height; bdSummaryBeforePrint sets it once
    // the number of voucher kinds is known.
    eTacEnv = AddFrame(bdSummary, QStringLiteral("eTacEnv"), {kTacX[0], TacRowsTop, kTacX[5] - 4, 0});
    eTacDed = AddFrame(bdSummary, QStringLiteral("eTacDed"), {kTacX[5], TacRowsTop, kTacX[8] - kTacX[5], 0});
    // This rule starts at the rows, not at the captions like the others, so the empty caption cell
    // of the kinds runs into the next one.
    vTac_1 = AddRule(bdSummary, QStringLiteral("vTac_1"), {kTacX[1], TacRowsTop, 0, 0}, 1, true);
    // Edge 5 is skipped because the left side of the deducted frame already draws it.
    for (int c = 2; c <= 7; ++c)
        if (c != 5)
            vTacRules.append(AddRule(bdSummary, QStringLiteral("vTac_%1").arg(c), {kTacX[c], TacCaptionsTop, 0, 0}, 1, true));
    // Three separators are enough for four rows, the frame closing the last one. They must stay
    // one fewer than VoucherRows.
    for (int i = 1; i <= 3; ++i) {
        AddRule(bdSummary, QStringLiteral("hTacEnv_%1").arg(i), {kTacX[0], TacRowsTop + i * TacRow - 1, kTacX[5] - 4, 1});
        AddRule(bdSummary, QStringLiteral("hTacDed_%1").arg(i), {kTacX[5], TacRowsTop + i * TacRow - 1, kTacX[8] - kTacX[5], 1});
    }
    // Row numbers from 1 are added to these prefixes, giving names such as lTac_1. showSlip and
    // bdSummaryBeforePrint find the labels by these names only, with no member pointing to them.
    const char *cells[] = {"lTac_", "lNbTac_", "lMtTac_", "lNoBord_", "lDateEnv_", "lMtDed_", "lNoBordD_", "lDateD_"};
    for (int i = 1; i <= VoucherRows; ++i)
        for (int c = 0; c < 8; ++c) {
            const qreal x = kTacX[c];
            AddText(bdSummary, QLatin1String(cells[c]) + QString::number(i),
                    {x + 3, TacRowsTop + (i - 1) * TacRow + 10, kTacX[c + 1] - x - 8, 16}, {}, Arial(8, c == 0), Qt::AlignHCenter);
        }
    lProduct = AddProductFooter(RptRecap_J);

    // Comes after the loop above, since the labels have to exist before they can be switched off
    // by name.
    for (const char *prefix : cells)
        SwitchOffAll(*RptRecap_J, QLatin1String(prefix), VoucherRows);

    RptRecap_J->dataSource = &qFamille;
    RptRecap_J->BeforePrint = [this](rpt::Report &, bool &) { RptRecap_JBeforePrint(); };
    bdFamille->BeforePrint = [this](rpt::Band &, bool &print) { bdFamilleBeforePrint(print); };
    bdPompiste->BeforePrint = [this](rpt::Band &, bool &) { bdPompisteBeforePrint(); };
    bdGroupe->BeforePrint = [this](rpt::Band &, bool &) { bdGroupeBeforePrint(); };
    bdSummary->BeforePrint = [this](rpt::Band &, bool &) { bdSummaryBeforePrint(); };
    RptRecap_J->AfterPrint = [this](rpt::Report &) { RptRecap_JAfterPrint(); };
    RptRecap_J->AfterPreview = [this](rpt::Report &) { RptRecap_JAfterPrint(); };
}

TfrmRptRecap_J::~TfrmRptRecap_J() = default;

namespace {

// Gives a source as many rows as a list has entries. The ROW text is not read by the bands; they
// use the source's record number as the index into the list, so source and list have to be filled
// together.
void openRows(rpt::MemoryDataSource &source, qsizetype count)
{
    QList<QStringList> rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.append({QString::number(i)});
    source.setFields({QStringLiteral("ROW")});
    source.setRows(rows);
}

} // namespace

// Prepares the run. The groups are read before the sections are built, because the last section
// depends on whether there are any. Two families and three groups give the master rows F, F, G and
// three rows in qGroupe; a day without sales or payments gives no master row at all.
void TfrmRptRecap_J::RptRecap_JBeforePrint()
{
    FillProduct(lProduct);
    lblStatut->caption = CompanyName();
    lPeriode->caption = PeriodCaption(DateJ, DateJ);

    // Every group that sold or paid that day: what it sold, its cash and all it handed in.
    m_groups = RecapGroupsOf(DM->db(), DateJ);
    openRows(qGroupe, m_groups.size());

    // The families sold that day, by name, then the groups' section when there is a group.
    QList<QStringList> sections;
    for (const auto &[id, label] : FamiliesSoldOn(DM->db(), DateJ))
        sections.append({QStringLiteral("F"), QString::number(id), label});
    if (!m_groups.isEmpty())
        sections.append({QStringLiteral("G"), {}, {}});
    qFamille.setFields({QStringLiteral("SECTION"), QStringLiteral("ID_FAM"), QStringLiteral("LIBELLE")});
    qFamille.setRows(sections);
}

// Chooses what a master row prints. A family row shows its title and loads its own groups; the G
// row suppresses the title band and leaves the place to bdGroupe, whose rows were loaded at the
// start of the run.
void TfrmRptRecap_J::bdFamilleBeforePrint(bool &printBand)
{
    const bool family = qFamille.text(QStringLiteral("SECTION")) == QLatin1String("F");
    printBand = family;
    bdPompiste->enabled = family;
    bdGroupe->enabled = !family;
    // m_sold and qPompiste keep the last family's rows here, which does not show because
    // bdPompiste is disabled.
    if (!family)
        return;
    lFamille->caption = qFamille.text(QStringLiteral("LIBELLE")).trimmed();
    // Refilled for each family, before bdPompiste walks its rows; the list and the row count
    // change together so that the index used there stays in range.
    m_sold = FamilySoldOn(DM->db(), DateJ, qFamille.text(QStringLiteral("ID_FAM")).toLongLong());
    openRows(qPompiste, m_sold.size());
}

void TfrmRptRecap_J::bdPompisteBeforePrint()
{
    const RecapGroupLine &g = m_sold.at(qPompiste.recNo());
    dbNom->caption = g.label;
    dbVendu->caption = MoneyText(g.sold);
}

void TfrmRptRecap_J::bdGroupeBeforePrint()
{
    // Same indexing as for the families, but on the day's list, which stays the same for the whole
    // run.
    const RecapGroupLine &g = m_groups.at(qGroupe.recNo());
    dbGrpNom->caption = g.label;
    dbMontant->caption = MoneyText(g.cash);
    dbVerse->caption = MoneyText(g.handedIn);
    dbEcart->caption = MoneyText(g.difference());
}

// Fills one half of a voucher row, sent or deducted, for one kind. Only the slip on which the
// dataset stands is shown, even if the day has several. The name prefixes select the half, and an
// empty countPrefix means that the half has no count column.
void TfrmRptRecap_J::showSlip(int row, qint64 kind, const DataSet &slips, const QString &amountPrefix,
                              const QString &numberPrefix, const QString &datePrefix, const QString &countPrefix)
{
    const rpt::Report &r = *RptRecap_J;
    // Written first as a placeholder: it stays when there is no slip, and is replaced below
    // otherwise.
    rpt::Label *amount = ShowText(r, amountPrefix, row, QStringLiteral("0.00"));
    if (slips.isEmpty()) {
        if (!countPrefix.isEmpty())
            ShowText(r, countPrefix, row, QStringLiteral("0"));
        // Alignment is set in both cases, since the label is reused and would keep the setting of
        // an earlier run.
        if (amount)
            amount->alignment = Qt::AlignHCenter;
        ShowText(r, numberPrefix, row, QStringLiteral("-"));
        ShowText(r, datePrefix, row, QStringLiteral("-"));
        return;
    }
    // Adds up the slip's lines for this kind. Lines of 3 at 500 and 2 at 1000 give a count of 5
    // and an amount of 3500. When the slip has no line of the kind, SUM returns null, which
    // SumOrZero turns into zero, so the slip number and date still print beside a zero amount.
    Query q(DM->db(), QStringLiteral("SELECT SUM(QTE) AS NB_TAC,        SUM(QTE*P_UNIT) AS TOT_TAC FROM FDET_B "
                                     "WHERE (ID_FACT=:ID_FACT) AND       (ID_TAC=:ID_TAC)"));
    q.setParam(QStringLiteral("ID_FACT"), slips.field(QStringLiteral("ID_FACT")).asInteger());
    q.setParam(QStringLiteral("ID_TAC"), kind);
    const DataSet t = q.open();
    if (!countPrefix.isEmpty())
        ShowText(r, countPrefix, row, PlainInt(SumOrZero(t, QStringLiteral("NB_TAC")).integerPart()));
    if (amount) {
        amount->caption = MoneyText(SumOrZero(t, QStringLiteral("TOT_TAC")));
        amount->alignment = Qt::AlignRight;
    }
    ShowText(r, numberPrefix, row, slips.field(QStringLiteral("NOFACT")).asString().trimmed());
    ShowText(r, datePrefix, row, DateToStr(slips.field(QStringLiteral("DFACT")).asDate()));
}

// Fills the summary from the database when the band is about to print. The order inside matters
// for the vouchers: the kinds are counted first to size the grid, then the two slips are read once
// and reused for every row.
void TfrmRptRecap_J::bdSummaryBeforePrint()
{
    const rpt::Report &r = *RptRecap_J;
    const DayMoney money = DayMoneyOf(DM->db(), DateJ);
    lBrut->caption = MoneyText(money.gross);
    lEspeces->caption = MoneyText(money.cash);
    lAutresPompistes->caption = MoneyText(money.others);
    lClients->caption = MoneyText(money.customers);
    lDepenses->caption = MoneyText(money.expenses);
    lNette->caption = MoneyText(money.net());

    // The left join keeps a deposit whose bank is not in T_BNQ. Only one deposit is printed, even
    // when the day has more.
    Query deposit(DM->db(), QStringLiteral("SELECT NO_RECU, DEPOSITAIRE,        LIBELLE, MONTANT FROM FDEPOT_BNQ A "
                                           "LEFT JOIN T_BNQ B ON A.ID_BNQ=B.ID_BNQ WHERE DATE_DEPOT=:DATE_DEPOT"));
    deposit.setParam(QStringLiteral("DATE_DEPOT"), DateJ);
    const DataSet d = deposit.open();
    if (d.isEmpty()) {
        lDestination->caption = QStringLiteral("***");
        lDateDepot->caption = QStringLiteral("-");
        lPrisePar->caption = QStringLiteral("***");
        lNoRecu->caption = QStringLiteral("-");
    } else {
        lDestination->caption = d.field(QStringLiteral("LIBELLE")).asString().trimmed();
        // The query selects on this very date, so DateJ is the deposit's date and needs no column
        // of its own.
        lDateDepot->caption = DateToStr(DateJ);
        lPrisePar->caption = d.field(QStringLiteral("DEPOSITAIRE")).asString().trimmed();
        lNoRecu->caption = d.field(QStringLiteral("NO_RECU")).asString().trimmed();
    }

    DataSet kinds = Query(DM->db(), QStringLiteral("SELECT ID_TAC, LIBELLE FROM T_TAC ORDER BY NO_ORD")).open();
    const int n = kinds.recordCount();
    // With three kinds the frames are 3 * 36 - 2 = 106 high and end at 298 + 106 = 404.
    eTacEnv->rect.setHeight(n * TacRow - 2);
    eTacDed->rect.setHeight(n * TacRow - 2);
    vTac_1->rect.setHeight(n * TacRow - 2);
    // These rules start 42 higher, at the captions, so they need 42 more: 3 * 36 + 40 = 148, and
    // 256 + 148 = 404 again. Moving either top means adjusting the 40.
    for (rpt::Shape *rule : vTacRules)
        rule->rect.setHeight(n * TacRow + 40);
    for (int i = 1; i <= 3; ++i) {
        // A separator shows only when a row follows it: three kinds switch on the first two and
        // switch off the third.
        SwitchOn(r, QStringLiteral("hTacEnv_"), i, n > i);
        SwitchOn(r, QStringLiteral("hTacDed_"), i, n > i);
    }
    // The halves differ in both status and date column. A sent slip is picked by its own date,
    // DFACT, a deducted one by DATE_DED. showSlip prints DFACT for both, so the deducted half can
    // show a day earlier than the recap's.
    Query sent(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT FROM FENT_B  WHERE (STATUT=:STATUT) AND       (DFACT=:DFACT)"));
    sent.setParam(QStringLiteral("STATUT"), 1);
    sent.setParam(QStringLiteral("DFACT"), DateJ);
    const DataSet sentSlips = sent.open();
    Query deducted(DM->db(), QStringLiteral("SELECT ID_FACT, NOFACT, DFACT FROM FENT_B  WHERE (STATUT=:STATUT) AND       (DATE_DED=:DATE_DED)"));
    deducted.setParam(QStringLiteral("STATUT"), 0);
    deducted.setParam(QStringLiteral("DATE_DED"), DateJ);
    const DataSet deductedSlips = deducted.open();
    int row = 0;
    // Every kind shows the same two slips, with its own amounts. Kinds beyond VoucherRows are left
    // out, as there are no labels for them.
    for (kinds.first(); !kinds.eof() && row < VoucherRows; kinds.next()) {
        ++row;
        const qint64 kind = kinds.field(QStringLiteral("ID_TAC")).asInteger();
        ShowText(r, QStringLiteral("lTac_"), row, kinds.field(QStringLiteral("LIBELLE")).asString().trimmed());
        showSlip(row, kind, sentSlips, QStringLiteral("lMtTac_"), QStringLiteral("lNoBord_"), QStringLiteral("lDateEnv_"),
                 QStringLiteral("lNbTac_"));
        showSlip(row, kind, deductedSlips, QStringLiteral("lMtDed_"), QStringLiteral("lNoBordD_"), QStringLiteral("lDateD_"), {});
    }
}

// Empties the row sources after a print or a preview. m_sold and m_groups stay filled until the
// next run replaces them.
void TfrmRptRecap_J::RptRecap_JAfterPrint()
{
    qFamille.clear();
    qPompiste.clear();
    qGroupe.clear();
}

// The recap covers a single day, the end date of the request. The window is a local object, so it
// and its data sources last only until Preview returns.
REGISTER_REPORT("mnPrintRecap_J", [](QWidget *owner, const WindowRegistry::ReportRequest &request) {
    TfrmRptRecap_J w(owner);
    w.DateJ = request.to;
    w.RptRecap_J->Preview();
});
