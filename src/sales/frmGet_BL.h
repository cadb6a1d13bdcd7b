// Turning delivery notes into a sales invoice: a customer's notes of a period are picked
// (the pick is the note's import flag, shared by every user and kept in the database)
// and applied, merged (one line per fuel and per article, price and rate) or note by
// note; the picks of the customer and period are cleared with each import.
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/ListStatement.h"
#include "forms/BaseForm.h"
#include "rules/DeliveryNoteImport.h"

class DataSetModel;
class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class TStatusPanels;

class TfrmGet_BL : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmGet_BL(QWidget *owner = nullptr);

    // The invoice the window wrote last (0 none), read by the invoice window.
    qint64 CreatedInvoiceId = 0;

    QTableView *grdClient, *grdFent, *grdToImport;
    DataSetModel *qClient, *qFent, *qToImport;
    QDateEdit *edDateD, *edDateF;
    QLabel *lNbBL, *lTotBL, *lNbBL_ToDo, *lTotBLToDo;
    QPushButton *btnAdd, *btnAddAll, *btnRetire, *btnRetireAll, *btnImporte, *btnClose;
    QMenu *PopMenu;
    QAction *mnAdd, *mnAddAll, *mnRetire, *mnRetireAll, *mnTransfer, *mnShowDetail, *mnClient, *mnPrintBL, *mnClose;
    TStatusPanels *StatusBar;

    void FormShow();
    void ReloadPickLists();
    void ShowPickTotals();
    void btnAddClick();
    void btnAddAllClick();
    void btnRetireClick();
    void btnRetireAllClick();
    void btnImporteClick();
    void mnShowDetailClick();
    void mnPrintBLClick();
    void mnClientClick();
    void ImportMergedDeliveryNotes();
    void ImportDeliveryNotesOneByOne();
    void TitleClick(DataSetModel *list, int column);

    // The customer whose notes are shown (-1 none).
    qint64 CurrentClient() const;

private:
    void OpenList(DataSetModel *list, const ListStatement &statement);
    // The customer and period shown, whose notes are picked.
    DeliveryNotePicks Picks() const;
    // Clears the picks of the customer and period shown.
    void ClearPicks();
    // Asks the import's question and draws the invoice's id; false when answered No.
    bool BeginImport();
    // Imports the picks into the invoice drawn, merged or note by note, as one unit.
    void Import(bool merged);
    ListStatement m_fentStatement, m_toImportStatement;
};
