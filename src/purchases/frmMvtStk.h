// The article stock adjustment card: one signed correction of a shop article's stock on a
// date, with a unit price and a motive. The row changes no stock by itself: the article
// recount adds the adjustments into the articles' stock.
#pragma once

#include "station/StockMovementCard.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMvtStk : public TStockMovementCard {
    Q_OBJECT
public:
    explicit TfrmMvtStk(QWidget *owner = nullptr);

    static CardDescription Description();

    // The adjustment shown when the window opens; one that is not stored starts a new one.
    qint64 &MovementId = CurrentId;
    // The article of the shown or typed adjustment (-1 none).
    qint64 ArticleId = -1;

    QLineEdit *edCodeArt;
    QLabel *lDesig;
    QPushButton *btnGetArt;

    // The article picker: the chosen article, its designation and its purchase price.
    void btnGetArtClick();

protected:
    void BeforeShow() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;
    QWidget *EditField() override;
    void showEvent(QShowEvent *e) override;

private:
    qint64 m_requested = -1;
    bool m_opened = false;
};
