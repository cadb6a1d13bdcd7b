// The article card: designation, family, unit and the three amounts of one shop article,
// with its sale price including tax. It asks the documents' closing question; Yes there
// saves and leaves the card open.
#pragma once

#include "kernel/Amount.h"
#include "patterns/RecordWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TNimraNumEdit;

// The delete of an article, shared by the list, the card and the line picker: refused
// while a document line or a stock adjustment names the article, asked twice.
DeleteRule ArticleDeleteRule();
// "Cet Article est déjà facturé/acheté ou a subi un mouvement de stock, suppression impossible !"
extern const QString ArticleInUseMessage;

// The sale price with VAT, cut to the cent: price x (1 + rate / 100).
Amount PriceWithTax(Amount price, Amount rate);

class TfrmArticle : public TRecordWindow {
    Q_OBJECT
public:
    explicit TfrmArticle(QWidget *owner = nullptr);

    // Shows the card on `id` modally (the list's and the picker's edit command).
    static void Show(QWidget *owner, qint64 id);

    QLineEdit *edDesig;
    QComboBox *cmbFamille;
    QPushButton *btnFam;
    QLineEdit *edUM;
    TNimraNumEdit *edPxVente;
    TNimraNumEdit *edTVA;
    TNimraNumEdit *edPHA;
    QLabel *lblPxTTC;
    QPushButton *btnModif;   // the pattern's edit button, under its own name
    QAction *mnKeyboard;

    void ShowCurrentArticle() { ShowCurrentRecord(); }
    void btnFamClick();
    // The family box's key: -1 when none is chosen.
    int FamilyId() const;
    void SetFamilyId(int id);

protected:
    void BeforeShow() override;
    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override;

private:
    void OpenFamilies();
};
