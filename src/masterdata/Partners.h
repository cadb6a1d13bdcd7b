// Customers (FCL) and suppliers (FFR) are kept by sibling windows: a search list that also
// serves as a picker, and a card. What the two share lives here, told once: the name stored
// in capitals and checked for duplicates, the region and balance boxes, the audit columns,
// and the delete, which is refused by the partner's invoices and takes its payments along.
// Each entity's module gives only what sets it apart (its columns, its extra fields).
#pragma once

#include "patterns/ListWindow.h"
#include "patterns/RecordWindow.h"

class QComboBox;
class QLabel;
class Query;
class TNimraNumEdit;

struct PartnerKind {
    QString table;           // FCL, FFR
    QString idField;         // ID_CLIENT, ID_FOUR
    QString rightsKey;       // main-menu item of the list, rights key of list and card
    QString generator;
    QString invoices;        // a row of this table for the partner refuses the delete
    QString payments;        // deleted with the partner
    QString inUseMessage;
    QString notes;           // delivery notes or remittance slips: they refuse the delete too
    QString notesInUseMessage;
    QString nameMissing;     // empty name
    QString nameTaken;       // question when another partner has the name
    int nameLength = 59;     // the column's length less one
    bool customer = false;
    QString cardName;        // the card's objectName, caption and rows
    QString cardCaption;
    QString cardSql;
    // The entity's own columns that its card writes back from what the user typed.
    QStringList ownColumns;
};

extern const PartnerKind CustomerKind;
extern const PartnerKind SupplierKind;

// Upper-cases the letters a to z only: accented letters stay as typed.
QString UpperCaseAscii(const QString &text);
// Refused by the partner's invoices; removes its payments, then the partner, as one unit.
DeleteRule PartnerDeleteRule(const PartnerKind &kind);

// The search list of a partner table: type-ahead on the name, F3 search panel, striped
// word-wrapped rows, the card on the current row, the delete of PartnerDeleteRule.
class TPartnerList : public TListWindow {
    Q_OBJECT
public:
    TPartnerList(QWidget *owner, const PartnerKind &kind, ListDescription description);

    // The names the document windows use for the picker's fields.
    bool &PickMode = PickerMode;
    QString &SelectedName = SelectedLabel;

    // What the partner lists share; the entity adds its window, statement and columns.
    static ListDescription PartnerDescription(const PartnerKind &kind);

protected:
    const PartnerKind &Kind;
};

// The card of a partner: code, name, address, region, telephone, fax, RC, MF, AI and the
// two balances; the entity adds its own fields and its statements.
class TPartnerCard : public TRecordWindow {
    Q_OBJECT
public:
    TPartnerCard(QWidget *owner, const PartnerKind &kind, CardDescription description);

    QLineEdit *edCode;
    QLineEdit *edRS;
    QLineEdit *edAdr;
    QComboBox *cmbWil;
    QPushButton *btnWil;
    QLineEdit *edTel;
    QLineEdit *edFax;
    QLineEdit *edRC;
    QLineEdit *edMF;
    QLineEdit *edAI;
    TNimraNumEdit *edSoldeAnt;
    TNimraNumEdit *edSoldeAct;
    QPushButton *btnModif;   // the pattern's edit button, as the partner cards name it
    TStatusPanels *stBar;

    // Whether another partner than `id` already has the name (a new one: -1, so any).
    bool IsNameTaken(qint64 id, const QString &name);
    // Shows the balance of the partner at today's end in the "Actuel" box (not stored).
    void edSoldeActDblClick();
    // The region list, then the region choices read again.
    void btnWilClick();

    static CardDescription PartnerDescription(const PartnerKind &kind);

protected:
    // The entity's own fields.
    virtual void ShowOwnFields(bool hasRow) = 0;
    virtual void ClearOwnFields() = 0;
    virtual bool CheckOwnFields() { return true; }
    // The entity's insert or update, with its own columns bound; BindShared binds the rest.
    virtual QString InsertSql() const = 0;
    virtual QString UpdateSql() const = 0;
    virtual void BindOwnFields(Query &q) = 0;

    void OpenLookups() override;
    void ShowFields(bool hasRow) override;
    void ClearFields() override;
    bool CheckFields() override;
    qint64 WriteRow(bool insert, qint64 id) override;
    QWidget *FirstField() override { return edRS; }
    QWidget *EditField() override { return edRS; }
    bool eventFilter(QObject *o, QEvent *e) override;

    // A read-only grey box that keeps its look in every state of the card.
    QWidget *ReadOnlyBox(QLineEdit *box);
    // A captioned field of the entity, with the table button beside its box when it has one.
    struct CardRow {
        QString caption;
        QWidget *field;
        QPushButton *button = nullptr;
    };
    // Lays the card out: the shared fields in their order, the entity's own after the name,
    // after the fax and after the AI, then the balances; the card's size follows.
    void LayOutFields(const QList<CardRow> &afterName, const QList<CardRow> &afterFax, const QList<CardRow> &afterAI);
    // Refuses the save: the message in an information box, the focus on the field.
    static bool Refuse(const QString &message, QWidget *field);
    // A question with Yes and No; No refuses with the focus on the field.
    static bool GoOn(const QString &question, QWidget *field);

    const PartnerKind &Kind;
};

// The chosen key of a lookup box, -1 when none.
qint64 LookupKey(const QComboBox *box);
// Selects the row of `key` (nothing when it is not listed).
void SetLookupKey(QComboBox *box, qint64 key);
// Fills the box with the rows of `sql`: key column and label column; the key chosen before
// stays chosen.
void LoadLookup(QComboBox *box, const QString &sql, const QString &keyField, const QString &labelField);
