// Turning delivery notes into a sales invoice: a customer's notes of a period are picked
// (the pick is the note's import flag, shared by every user and kept in the database)
// and applied, merged (one line per fuel and per article, price and rate) or note by
// note; every pick of the database is cleared after each import.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"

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
    void OpenList(DataSetModel *list, const QString &sql);
    void SetFlag(qint64 id, int flag);
    void ClearAllPicks();
    // Asks the import's question and draws the invoice's id; false when answered No.
    bool BeginImport();
    void WriteLine(const QString &desig, qint64 article, const QVariant &type, Amount qty, Amount price, Amount rate,
                   const QString &ctl);
    // A priced line (kind "1"); the header takes its totals from the lines written.
    void WritePricedLine(const QString &desig, qint64 article, qint64 type, Amount qty, Amount price, Amount rate);
    void WriteInvoiceHeader();
    int m_num = 0;
    QString m_fentSql, m_toImportSql;
};
