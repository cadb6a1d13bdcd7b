// The record window ("card") of every reference table, built once: one row shown at a
// time in the input panel, browse/insert/edit states with their buttons and popup items
// (Ins, F2, Ctrl+Del, Ctrl+S, Ctrl+Z), the save that checks, writes, commits and shows the
// written row, the delete after the usage check, next and previous, and the closing
// question. An entity's card is a CardDescription plus its fields and a few hooks:
//
//   class TfrmCuve : public TRecordWindow {
//   public:
//       explicit TfrmCuve(QWidget *owner);                 // builds its fields on pnlMain
//   protected:
//       void ShowFields(bool hasRow) override;              // current row -> controls
//       void ClearFields() override;                        // New: defaults and proposals
//       bool CheckFields() override;                        // ShowInfo + focus, false stops
//       qint64 WriteRow(bool insert, qint64 id) override;   // the statement; the row's key
//   };
//
// Another station may change the row while the card shows it. The card keeps what it read
// of the columns its save writes back (the description's writtenColumns), and its UPDATE
// and its delete find the row only while they still hold that:
//
//   const RowAsRead read = AsRead();                    // empty for a new row
//   Query q(DM->db(), insert ? insertSql : updateSql + read.unchanged());
//   read.bind(q);
#pragma once

#include "forms/BaseForm.h"
#include "kernel/db/RowWrite.h"
#include "patterns/DeleteRule.h"

#include <QString>
#include <QVariantHash>

class DataSet;
class DataSetModel;
class QAction;
class QFormLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class Query;
class TStatusPanels;

// "Voulez-vous enregistrer les modifications apportées à cet élément ?"
extern const QString RecordCloseQuestion;

struct CardDescription {
    QString name;            // objectName ("frmCuve")
    QString caption;
    QString rightsKey;       // empty: always allowed
    QString sql;             // the card's rows, opened when shown (unless it works on its list's)
    QString idField;
    QString generator;       // a new row's key; empty: WriteRow draws it itself
    QSize size = QSize(460, 300);

    // Closing in insert or edit state.
    QString closeQuestion = RecordCloseQuestion;
    bool closeAfterSave = true;   // Yes saves and closes (else saves and stays)
    bool cancelOnNo = true;

    bool hasDelete = true;
    bool hasNavigation = true;
    bool startOnLastRow = false;  // with no row of CurrentId, the last row (else the first)
    // New, Edit and Delete enabled without looking at the right, which each command asks.
    bool rightAskedByCommands = false;
    QString addCaption = QStringLiteral("&Nouveau");
    // Ins, F2, Ctrl+Del, Ctrl+S and Ctrl+Z run New, Modify, Delete, Save and Cancel (else
    // only the buttons and the menu do).
    bool commandKeys = true;
    // A fourth status panel names the state ("Affichage", "Insertion", "Edition").
    bool statePanel = true;
    // A failed check is told in a warning box with OK (else an information box).
    bool warnOnRefusal = false;
    // A save the database refused still reads the rows again and shows the card's row in
    // browse state (else the card keeps its state and what was typed).
    bool browseAfterFailedSave = false;

    DeleteRule deleteRule;
    // The columns of the row that the save writes back from what the user sees and types:
    // a save or a delete is refused when another station changed one of them since the
    // card read the row. Stamps of who saved and when, and what triggers or documents keep
    // (stock quantities, balances), are left out: their change is no one's edit of the row.
    QStringList writtenColumns;
};

class TRecordWindow : public TBaseForm {
    Q_OBJECT
public:
    // `rows`: the list's model when the card works on its list's rows (not owned); else the
    // card opens its own on the description's SQL. Each card keeps its own edit state.
    TRecordWindow(QWidget *owner, CardDescription description, DataSetModel *rows = nullptr);
    ~TRecordWindow() override;

    qint64 CurrentId = -1;
    bool WriteAllowed = true;
    QString &EditMode() { return m_mode; }

    QWidget *pnlTools;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnPost;
    QPushButton *btnCancel;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QPushButton *btnMenu;
    QPushButton *btnClose;
    QWidget *pnlMain;
    QFormLayout *Fields;      // captions and controls of pnlMain
    QMenu *PopMenu;
    QAction *mnAdd;
    QAction *mnEdit;
    QAction *mnDelete;
    QAction *mnPost;
    QAction *mnCancel;
    QAction *mnClose;
    TStatusPanels *StatusBar;

    DataSet &Rows();
    DataSetModel *RowsModel() { return m_rows; }
    bool HasRow();
    // Values of the ":NAME" parameters of the card's own statement, bound when it opens.
    QVariantHash SqlParams;

    void FormShow();
    void ShowCurrentRecord();
    virtual void UpdateCardButtons();
    virtual void SetCardEditable(bool on);
    void btnAddClick();
    void btnEditClick();
    void btnCancelClick();
    // True when the row was written and the card is back in browse state.
    bool btnPostClick();
    void btnDeleteClick();
    void btnNextClick();
    void btnPriorClick();
    void btnMenuClick();

protected:
    // Puts the current row's fields into the controls; empty texts, 0 and no choice when
    // there is no row.
    virtual void ShowFields(bool hasRow) = 0;
    // New: the fields emptied or given their proposals.
    virtual void ClearFields() = 0;
    // The entity's checks in their order; a failed one shows its message, puts the focus
    // on its field and returns false.
    virtual bool CheckFields() { return true; }
    // Writes the row (insert: `id` drawn from the generator, or -1) and returns its key as
    // stored. Runs inside one unit that rolls back when a statement fails.
    virtual qint64 WriteRow(bool insert, qint64 id) = 0;
    virtual QWidget *FirstField() { return nullptr; }
    virtual QWidget *EditField() { return FirstField(); }
    // Runs first in FormShow: a card configured by its opener's fields completes `d` here.
    virtual void BeforeShow() {}
    // Opens the lookups of the card's combo boxes (before its rows).
    virtual void OpenLookups() {}
    // After a save went through: the rows read again and the written row shown.
    virtual void AfterSave();
    // After a delete (`deleted`: the row is gone) or its refusal: the rows read again and
    // the row then current shown.
    virtual void AfterDelete(bool deleted);
    // Whether the current row may be modified (or deleted); a refusal tells the user why
    // and returns false. Asked after the write right.
    virtual bool RowMayChange(bool deleting) { (void)deleting; return true; }
    // What the card read of the written columns of the row it edits or deletes, for the
    // statement that writes it back; empty while a new row is typed.
    RowAsRead AsRead() const;
    // A failed check: its message, the focus on `field`; returns false for CheckFields.
    bool RefuseSave(const QString &message, QWidget *field);

    // Adds a captioned control to the input panel.
    void AddField(const QString &caption, QWidget *control);
    // The same with a small control at its right (the button that edits a lookup's table).
    void AddField(const QString &caption, QWidget *control, QWidget *beside);
    // A short box with a small button at its right and empty space after (a date and its
    // calendar).
    void AddShortField(const QString &caption, QWidget *control, QWidget *beside);

    void showEvent(QShowEvent *e) override;

    CardDescription d;

private:
    DataSetModel *m_rows;
    bool m_ownRows;
    QString m_mode = QStringLiteral("B");
    bool m_shown = false;
    // The written columns of the row shown, as the card read them.
    RowAsRead m_read;
};

// Runs a card's INSERT or UPDATE and returns `id`. An update whose row another station
// changed or deleted meanwhile is refused (RowChangedElsewhere).
qint64 WriteCardRow(Query &q, bool insert, qint64 id);
// Whatever is typed in the box goes in capitals.
void TypeInCapitals(QLineEdit *box);
// A check that fails: its message in a box of `type` with OK, the focus on the field to
// correct. Always false, so that a check returns it.
bool RefuseField(QWidget *field, const QString &message, MsgDlgType type = mtInformation);
