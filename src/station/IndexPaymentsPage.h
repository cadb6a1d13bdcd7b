// The index window's second page, "Versements": the attendant groups and, for the one
// selected, its payments of the day in one grid per kind, each row written to the station's
// day as soon as it is entered; the group's sales, payments and difference, and its counted
// money set against that difference. What follows from a payment elsewhere in the window is
// the window's business (`paid`).
#pragma once

#include "kernel/Amount.h"
#include "kernel/db/DataSet.h"
#include "rules/StationDay.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>

class DataSetModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class RowDelegate;
class TLookupCombo;
class TNimraNumEdit;

class TIndexPaymentsPage : public QWidget {
    Q_OBJECT
public:
    explicit TIndexPaymentsPage(QWidget *parent);

    QWidget *pnlToolsVCR;
    QTableView *grdVCR_P;
    DataSetModel *qGrpPpisteModel;
    RowDelegate *grdVCR_PDelegate;
    QPushButton *btnModif_VCR;
    QPushButton *btnPost_VCR;
    QPushButton *btnCancel_VCR;
    QLabel *lTot_Idx_P;
    QLabel *lTot_VCR_P;
    QLabel *lDiff_P;
    QLabel *lTotChq;    // the group's counted money
    QLabel *lNbreChq;   // counted money minus the group's difference, without its sign
    QWidget *pgChq;     // the cheques' tab: their grid under their count and total
    QLabel *lTotChqVcr;
    QLabel *lNbreChqVcr;
    QTableWidget *grdVCR_Esp;
    QTableWidget *grdVCR_Tac;
    QTableWidget *grdVCR_Trm;
    QTableWidget *grdVCR_Chq;
    QTableWidget *grdVCR_TPE;
    QTableWidget *grdMoney_P;
    QTabWidget *pgMoneyChq;   // the money grid in front of the cheques
    QLabel *lTotEsp;
    QLabel *lTotTac;
    QLabel *lTotTrm;
    QLabel *lTotTPE;
    QLabel *lNbreTac;
    QLabel *lNbreTrm;
    QPushButton *btnMoney;
    QWidget *pnlSaisieEsp;
    QWidget *pnlSaisieTPE;
    QWidget *pnlSaisieTac;
    QWidget *pnlSaisieTrm;
    QWidget *pnlSaisieChq;
    TNimraNumEdit *edMtEsp;
    TNimraNumEdit *edMtTPE;
    TLookupCombo *cmbTac;
    TNimraNumEdit *edNbTac;
    TNimraNumEdit *edTotTac;
    TLookupCombo *cmbTrm;
    TNimraNumEdit *edMtTrm;
    TNimraNumEdit *edMtChq;
    QLineEdit *edNoChq;
    QLineEdit *edBnq;

    // The payment kinds (TYPE_VCR), each with its grid.
    enum TVersementType { vtEspeces = pkCash, vtTac = pkVoucher, vtTerme = pkDeferred, vtCheque = pkCheque, vtTpe = pkCard };
    struct PaymentGrid {
        QTableWidget *grid = nullptr;
        QWidget *panel = nullptr;
        QLabel *lTot = nullptr;
        QLabel *lNbre = nullptr;
        QList<std::pair<QWidget *, int>> boxes;   // the panel's boxes and the column each covers
        int rows = 0;        // payment rows shown
        int amountCol = 0;
        int nextRow = 1;
        Amount total;
        qint64 count = 0;
    };
    std::array<PaymentGrid, 5> Payments;
    int FocusedKind = vtEspeces;
    DataSet qTac;             // voucher kinds
    DataSet qVCR_P;           // the day's payment count per group

    // State
    QDate Day;
    QString PaymentEditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    DayFigures GroupFigures;  // the selected group's sales and payments
    Amount CountedMoney;      // the selected group's counted notes and coins

    // A payment grid's cell: rows from 1 (the first below the titles).
    QString Cell(int kind, int row, int col) const;
    void SetCell(int kind, int row, int col, const QString &text);
    // The grid's current row, from 1.
    int GridRow(int kind) const;
    void SetGridRow(int kind, int row, int col = 0);

    DataSet &qGrpPpiste();
    // The selected group's ID_GRP; -1 when none.
    int CurrentGroup();

    // The totals at 0.00, the money grid, the voucher kinds, the deferred accounts, the
    // groups with their payment counts of the day, the first group selected and shown.
    void Open();
    // Another day: the groups' counts, the selected group's figures and payments.
    void SetDay(const QDate &day);
    void ShowGroupTotals();
    void LoadGroupMoney(int group, const QDate &day);
    // The line below the money grid: the counted money minus the group's difference.
    void ShowMoneyLine();
    void LoadAllPayments();
    void LoadPaymentGrid(int kind);
    // Saves a kind's grid whole. False when nothing was written: a check stopped the save
    // (what was typed stays), or the server refused it (the grid shows what is stored).
    bool SavePaymentGrid(int kind);
    // Saves every grid as one. False when a check stopped the save before anything was
    // written; after a refusal of the server what is stored stays, for the caller to show.
    bool SaveAllPayments();
    void ClearPaymentGrids();
    void HideEntryPanels();
    void RefreshPaymentGrids();
    void RefreshGroupPaymentCounts();
    static QString StripBlanks(const QString &text);
    // The grid's width as the window's width leaves it.
    void FitWidth(int windowWidth);

    // Handlers
    void qGrpPpisteAfterScroll();
    void btnModif_VCRClick();
    void btnPost_VCRClick();
    void btnCancel_VCRClick();
    void grdVCREnter(int kind);          // grdVCR_EspEnter .. grdVCR_TPEEnter
    void ShowEntryPanel(int kind);       // what the grids' DrawCell handlers do for the selected row
    // Enter in an editor panel; true when it was taken.
    bool PaymentKeyPress(QWidget *control);
    void cmbTacCloseUp();
    void edNbTacChange();
    void btnMoneyClick();
    void mnListVCR_PClick();

signals:
    // The edit state or the group shown changed: the window's commands follow it.
    void stateChanged();
    // Payments were written: the day's figures changed.
    void paid();
    // An edit of the payments began: the page must be in front.
    void wantShown();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void BuildPaymentGrid(int kind, QTableWidget *grid, int rows, const QStringList &titles, const QList<int> &hidden);
    void LoadPayments(const QList<int> &kinds);
    bool CheckPaymentRows(const QList<int> &kinds, bool all);
    // The rows of the kinds' grids written as one unit; false when it was refused (the
    // user was told).
    bool WritePaymentRows(const QList<int> &kinds);
    // A payment as its grid row holds it.
    GroupPayment PaymentOfRow(int kind, int row) const;
    void EmptyPaymentGrid(int kind);
    void ShowPaymentTotals(int kind);
    // Writes the panel's row, moves the grid down, saves and reloads its kind.
    void EnterPaymentRow(int kind);
    // After a refused save: the panel over the faulty row, in the box of the missing value.
    void ShowRefusedRow();
    // Every grid as stored, out of edit, no entry panel shown.
    void ShowStoredPayments();
    void LoadMoneyGrid();
    // The stored payments shown, as read: a save writes over them only while they are
    // still stored so.
    QHash<qint64, GroupPayment> m_read;
    int RefusedKind = -1;
    int RefusedColumn = 0;
    bool m_loading = false;
};
