// The article line picker of the documents: the articles by designation with a type-ahead
// filter on a chosen column; each article taken (Enter, double-click) goes to the line
// editor, whose line the document's window writes, and the picker stays open for the next
// one. Articles already in the document are marked, and taking one again asks.
#pragma once

#include "kernel/Amount.h"
#include "patterns/ListWindow.h"
#include "patterns/frmQte.h"

#include <QSet>

class DataSetModel;

class TfrmAddArt : public TListWindow {
    Q_OBJECT
public:
    explicit TfrmAddArt(QWidget *owner = nullptr);

    // The document, set by its window before showing.
    DocumentKind Kind = DocumentKind::SalesInvoice;
    qint64 IdFact = 0;
    qint64 PartnerId = -1;
    QString PartnerName;
    DataSetModel *LinesDataset = nullptr;   // the document's lines, refreshed by StoreLine
    DocumentLineStore StoreLine;            // the window's writer of a line
    // The document's sign (1 invoice, -1 credit note), handed to the line editor.
    int Sign = 1;
    // Kept from the document window.
    int PaymentMode = 0;
    Amount CreditLimit;
    bool IsCreditNote = false;
    Amount TotalToPay;

    QPushButton *SpeedButton1;   // closes the picker
    QMenu *mnSearchFields;
    QAction *mnSearchCode;
    QAction *mnSearchDesig;
    QAction *mnSearchPrice;

    // "L'article est déjà inséré dans le bon !" + line break + "Voulez-vous l'ajouter une seconde fois ?"
    static const QString AlreadyInDocument;

    void btnOkClick() override;
    void SetSearchField(const QString &field);
    // Whether the document has a line of the article.
    bool InDocument(qint64 articleId) const { return m_inDocument.contains(articleId); }

protected:
    void BeforeShow() override;
    void AfterShow() override;
    qint64 OpenCard(qint64 id) override;
    void GridDoubleClick() override;
    void GridEnter() override;

private:
    void ReadDocumentArticles();

    QSet<qint64> m_inDocument;
};
