// The article list: the shop articles by designation, searched on a column named in the
// configuration file (begins with, contains, ends with the typed text), with the user's
// grid layout, the article card on the current row and the checked delete. As a picker
// it hands back the chosen article's identifier, designation, prices and stock.
#pragma once

#include "kernel/Amount.h"
#include "forms/GridLayouts.h"
#include "patterns/ListWindow.h"

class QRadioButton;

// A column of the article grids; an amount column shows its value as "### ### ##0.00", the
// stock's column otherwise its field's text. Neither is laid narrower than its widest figure.
DataSetColumn ArticleColumn(const char *field, const QString &title, int width,
                            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool visible = true,
                            bool amount = false);

enum class ArticleMatch { Begins, Contains, Ends };

// The WHERE condition of an article search on `field` (a column of FART) and the two
// values it binds, :PAT and :PATU: the text as typed and in capitals. Designations match
// in any letter case, other columns as typed or in capitals; only the designation, the
// reference and the bar code honour the match mode, every other column is searched from
// its start. An empty text gives no condition.
struct ArticleSearch {
    QString condition;
    QString pattern;
    QString upperPattern;
};
ArticleSearch ArticleSearchCondition(const QString &field, const QString &text, ArticleMatch match);

class TfrmListArticle : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmListArticle(QWidget *owner = nullptr);

    // The chosen article's amounts on OK, 0 otherwise.
    Amount SelectedPrice;
    Amount SelectedStock;
    Amount SelectedPurchasePrice;

    QRadioButton *rdBegin;
    QRadioButton *rdHas;
    QRadioButton *rdEnding;
    QAction *mnConfigGrid;
    QAction *mnSelectColumns;
    QAction *mnDefaultGrid;

    ArticleMatch Match() const;
    void SetMatch(ArticleMatch match);
    // Runs the search of the box's text on SearchFieldName, keeping the sort in force.
    void ApplyArticleSearch();
    void edSearchChange();
    // The fields the grid was last laid out with, which the appearance editor lists.
    GridFields ShownGridFields;
    void mnConfigGridClick();
    void mnSelectColumnsClick();
    void mnDefaultGridClick();
    // The designation takes the width the other columns leave.
    void FitDesignationColumn();

    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
    void TakeResults(bool ok) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    bool SearchKey(QKeyEvent *e);
    void GridChar(QChar ch);
    void WriteSearchSettings();
};
