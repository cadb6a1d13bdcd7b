/*
 * Holds the reports of a window and the services that documents share: company texts, logo,
 * customer block, number and money formats, and document lines. Company data comes from the global
 * header record, the logo's name from the ini file and the customer from the database. Label
 * filling works by element name, so layouts can leave out what they do not print. The logo is kept
 * between documents, while line numbering lives in each DocumentLines object and must be restarted
 * by its user.
 */
#include "reports/ReportWindow.h"

#include "kernel/Format.h"
#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "kernel/db/Query.h"
#include "reports/frmPreview.h"

#include <QDateTime>
#include <QFileInfo>

TReportWindow::TReportWindow(QObject *owner) : QObject(owner) {}
TReportWindow::~TReportWindow() = default;

// The window keeps ownership and the caller gets a plain pointer. It stays valid when further
// reports are added, because the vector moves the owning pointers and not the reports, and it ends
// with the window.
rpt::Report *TReportWindow::createReport(const QString &name, const QString &title, qreal top, qreal bottom, qreal left,
                                         qreal right)
{
    auto report = std::make_unique<rpt::Report>(name);
    report->ReportTitle = title;
    report->topMargin = top;
    report->bottomMargin = bottom;
    report->leftMargin = left;
    report->rightMargin = right;
    report->OnPreview = &ShowPreview;
    m_reports.push_back(std::move(report));
    return m_reports.back().get();
}

QString CompanyName()
{
    return CompanyHeader.STATUT;
}

void FillCompanyBlock(rpt::Report &report)
{
    const TCompanyHeader &c = CompanyHeader;
    const std::pair<const char *, QString> texts[] = {
        {"lEnt", c.STATUT},
        {"lblActivite", c.ACTIVITE},
        {"lblCapital", c.CAPITAL},
        {"lblRC", c.RC},
        {"lblCB", c.RIB},
        {"lblMF", c.MF},
        {"lblAI", c.AI},
        {"lblNis", c.NIS},
        {"lblAdresse", QStringLiteral("Adresse : ") + c.ADR + QStringLiteral(", ") + c.VILLE},
        {"lblTEL", QStringLiteral("Tél. : ") + c.TEL},
        {"lblFax", QStringLiteral("Fax  : ") + c.FAX},
    };
    for (const auto &[name, text] : texts)
        if (auto *label = report.find<rpt::Label>(QLatin1String(name)))
            label->caption = text;
}

namespace {

// The logo read last: every document prints it, and a company's picture can take longer to
// read than the rest of the document. It is read again once its file has changed.
struct ReadLogo {
    QString file;
    QDateTime modified;
    // A real file cannot have a size of -1, so an empty record does not match one.
    qint64 size = -1;
    QImage picture;
};

// One record for the whole program, created on first use and shared by all report windows.
ReadLogo &readLogo()
{
    static ReadLogo logo;
    return logo;
}

} // namespace

bool LoadLogo(rpt::Image *logo)
{
    if (!logo)
        return false;
    // The name is read on every call, so a logo changed in the settings shows on the next
    // document.
    const QString name = IniFile(IniFileName).readString(QStringLiteral("INFORMATIONS"), QStringLiteral("LOGO"));
    bool loaded = false;
    if (!name.isEmpty()) {
        const QString file = AppPath + name;
        const QFileInfo info(file);
        ReadLogo &last = readLogo();
        // Path, modification time and size must all agree before the kept picture is reused. A
        // file that has disappeared fails the first test and goes to the ordinary load.
        if (info.isFile() && last.file == file && last.modified == info.lastModified() && last.size == info.size()) {
            logo->picture = last.picture;
            loaded = true;
        } else {
            loaded = logo->load(file);
            // A failed load empties the record, so the next document tries the file again instead
            // of reusing an older picture.
            last = loaded ? ReadLogo{file, info.lastModified(), info.size(), logo->picture} : ReadLogo{};
        }
    }
    logo->enabled = loaded;
    return loaded;
}

QString DocumentNumber(const QString &nofact)
{
    // Takes the third and fourth digits of the year, 2024 giving "24", so the year must be held
    // with four digits.
    return nofact + u'/' + QString::number(ExerciseYear).mid(2, 2);
}

QString MoneyText(Amount value)
{
    return FormatAmount(value.rounded(2)).trimmed();
}

QString PeriodLine(const QDate &from, const QDate &to)
{
    return QStringLiteral("Période du ") + DateToStr(from) + QStringLiteral("  au ") + DateToStr(to);
}

TCustomerBlock ReadCustomerBlock(Database &db, int customerId)
{
    TCustomerBlock block;
    // The outer join keeps a customer who has no matching region; an inner join would report that
    // customer as not found.
    Query q(db, QStringLiteral("SELECT A.ID_CLIENT, A.NOM, A.ADR, A.MF, A.RC, A.AI, B.LIBELLE FROM FCL A "
                               "LEFT JOIN T_WIL B ON A.ID_WIL=B.ID_WIL WHERE A.ID_CLIENT=:ID_CLIENT"));
    q.setParam(QStringLiteral("ID_CLIENT"), customerId);
    DataSet ds = q.open();
    if (ds.isEmpty())
        return block;
    block.found = true;
    block.code = QStringLiteral("CODE : ") + ds.field(QStringLiteral("ID_CLIENT")).asString();
    block.name = ds.field(QStringLiteral("NOM")).asString();
    block.address = ds.field(QStringLiteral("ADR")).asString() + u' ' + ds.field(QStringLiteral("LIBELLE")).asString();
    block.mf = ds.field(QStringLiteral("MF")).asString().trimmed();
    block.rc = ds.field(QStringLiteral("RC")).asString().trimmed();
    block.ai = ds.field(QStringLiteral("AI")).asString().trimmed();
    return block;
}

void ShowIdentity(rpt::Element *caption, rpt::Label *value, const QString &text)
{
    // Visibility is set both ways, so labels hidden for one customer come back for the next.
    // Either pointer may be null.
    const bool shown = !text.isEmpty();
    if (caption)
        caption->enabled = shown;
    if (value) {
        value->enabled = shown;
        value->caption = text;
    }
}

DocumentLines::Kind DocumentLines::kindOf(const QString &ctl)
{
    // Edge blanks are ignored, so "1 " is still a priced line; an empty or unknown code falls
    // through to Other.
    const QString k = ctl.trimmed();
    if (k == QLatin1String("1"))
        return Priced;
    if (k == QLatin1String("2"))
        return Text;
    if (k == QLatin1String("5"))
        return Subtotal;
    return Other;
}

DocumentLines::Printed DocumentLines::line(const QString &ctl, const QString &designation, Amount quantity,
                                           Amount unitPrice, const std::function<Amount()> &subtotalAbove)
{
    Printed p;
    p.kind = kindOf(ctl);
    switch (p.kind) {
    case Priced:
        // Only priced lines advance the count: the kinds 1, 2, 1 are numbered 1, blank, 2.
        p.number = QString::number(++m_count);
        p.designation = designation.trimmed();
        p.quantity = quantity;
        p.unitPrice = MoneyText(unitPrice);
        // The product is cut before it is formatted, since MoneyText rounds: 1.5 x 2.337 = 3.5055
        // prints as 3.50, where rounding alone would give 3.51.
        p.amount = MoneyText(TruncDecimals(2, quantity * unitPrice));
        break;
    case Text:
        p.designation = designation.trimmed();
        break;
    case Subtotal:
        p.designation = designation.trimmed();
        // No running sum is kept here; the caller's function supplies it, and without one the
        // subtotal prints as zero.
        p.amount = MoneyText(subtotalAbove ? subtotalAbove() : Amount());
        break;
    case Other:
        break;
    }
    return p;
}
