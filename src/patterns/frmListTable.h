// The list of a small code table (families, fuel types, bank accounts, taxes): key and
// label, type-ahead on the label, sorting by a title, the card TfrmTable on the current
// row, the delete asked twice. The opener names the table, its columns, the caption and
// the rights key. In picker mode OK on a document's row makes a line through TfrmQte for
// the document's window to write; without a document OK hands the current row back.
#pragma once

#include "patterns/ListWindow.h"
#include "patterns/frmQte.h"

#include <optional>

class DataSetModel;
class TfrmTable;

class TfrmListTable : public TListWindow {
    Q_OBJECT
public:
    // `typeAheadText`: where a list class keeps its filter text across openings (none: the
    // one all code-table lists share).
    explicit TfrmListTable(QWidget *owner = nullptr, QString *typeAheadText = nullptr);

    // The code-table lists' filter text: one for the run, kept when a list is closed with
    // its filter in place, so the next code-table list opens filtered and says so.
    static QString &SharedTypeAheadText();

    QString TableName;
    QString IdColumn;
    QString LabelColumn;
    QString ListCaption;
    QString RightsKey;
    bool NoOrdMode = false;   // show and order by NO_ORD (fuel types from the main menu)

    // The document of the OK action (a tax line of a purchase invoice).
    qint64 IdFact = 0;
    qint64 PartnerId = -1;
    QString PartnerName;
    // The purchase the tax line goes to; none: OK only picks.
    std::optional<DocumentKind> Kind;
    DataSetModel *LinesDataset = nullptr;
    DocumentLineStore StoreLine;   // the window's writer of a line

    void btnOkClick() override;

    // Opens the list on a table, modally, and frees it (the menu items and the cards'
    // buttons beside their family boxes).
    static void Open(QWidget *owner, const QString &table, const QString &idColumn, const QString &caption,
                     const QString &rightsKey, bool noOrdMode = false, bool pickerMode = false);

protected:
    void BeforeShow() override;
    qint64 OpenCard(qint64 id) override;
    // Gives the card the list's table and the row `id`, shows it and returns the row the
    // list is to show afterwards.
    qint64 ShowCard(TfrmTable &card, qint64 id);
    void GridDoubleClick() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool HasDocument() const { return Kind && IdFact != 0; }
};
