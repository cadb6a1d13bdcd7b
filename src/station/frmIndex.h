// The day's meter readings: per meter and day, three shift rows (old and new reading,
// attendant group) from which the litres sold and the day's amount follow, set against
// the payments of the day. The first page types the readings; the second records the
// attendant groups' payments.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class DataSetModel;
struct DataSetColumn;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QLineEdit;
class QTabWidget;
class QTableView;
class RowDelegate;
class TLookupCombo;
class TNimraNumEdit;
class TStatusPanels;

class TfrmIndex : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmIndex(QWidget *owner = nullptr);
    ~TfrmIndex() override;

    // Header
    QPushButton *btnPrevDate;
    QLabel *pnlDate;
    QPushButton *btnNextDate;
    QLabel *lTot_Idx_J;
    QLabel *lTot_Vcr_J;
    QLabel *lDiff_J;
    QPushButton *btnShowListing;
    QPushButton *btnPrint;
    QPushButton *btnMenu;
    QPushButton *btnClose;
    QTabWidget *myPgCtrl;
    TStatusPanels *StatusBar;

    // Page "Index"
    QWidget *pgIndex;
    QTableView *grdIndex;
    DataSetModel *qCptModel;
    RowDelegate *grdIndexDelegate;
    TNimraNumEdit *edPVente;
    QWidget *pnlIdx;
    std::array<TNimraNumEdit *, 3> edOldIdx;   // edOldIdx_1..3
    std::array<TNimraNumEdit *, 3> edNewIdx;   // edNewIdx_1..3
    std::array<TLookupCombo *, 3> cmbPpiste;   // cmbPpiste_1..3
    std::array<QPushButton *, 3> btnGrp;       // btnGrp_1..3
    std::array<QLabel *, 3> lDif;              // lDif_1..3
    QWidget *pnlToolsIdx;
    QPushButton *btnModifIndex;
    QPushButton *btnPostIndex;
    QPushButton *btnCancelIndex;
    QPushButton *btnBL;
    QLabel *lTotIdx_Idx;
    QLabel *lNbLitre_Idx;

    // Page "Versements" (its handlers live in IndexPayments.cpp)
    QWidget *pgVcrP;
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
    QLabel *lNbreChq;   // counted money minus the group's difference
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
    enum TVersementType { vtEspeces = 0, vtTac = 1, vtTerme = 2, vtCheque = 3, vtTpe = 4 };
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

    // A payment grid's cell: rows from 1 (the first below the titles).
    QString Cell(int kind, int row, int col) const;
    void SetCell(int kind, int row, int col, const QString &text);
    // The grid's current row, from 1.
    int GridRow(int kind) const;
    void SetGridRow(int kind, int row, int col = 0);

    // Context menu
    QMenu *PopMenu;
    QAction *mnNewIndex;
    QAction *mnModifIndex;
    QAction *mnDelIndex;
    QAction *mnPost;
    QAction *mnCancel;
    QAction *mnMoney;
    QAction *mnShowListing;
    QAction *mnListVCR_P;
    QAction *mnBL;
    QAction *mnGrpPpiste;
    QMenu *mnPrint;          // "Imprimer ..."
    QMenu *PopMenuPrint;     // the header print button's menu
    QAction *Quitter1;

    // State
    QDate CurrentDay;
    // Each window has its own states: a second index window opened from the index list
    // must leave the first one's alone.
    QString SharedEditMode = QStringLiteral("B");
    QString PaymentEditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    std::array<qint64, 3> TeamIds = {-1, -1, -1};   // ID_INDEX of shift 1..3
    std::array<qint64, 3> Litres = {0, 0, 0};
    Amount GroupDifference;   // the selected group's sales minus its payments
    Amount CountedMoney;      // the selected group's counted notes and coins

    DataSet &qCpt();
    DataSet &qGrpPpiste();
    // The current meter's ID_CPT; -1 when no meter is defined.
    int CurrentMeter();
    // The selected group's ID_GRP on the payments page; -1 when none.
    int CurrentGroup();
    // The litres of the day per meter as last read (qIndex).
    qint64 MeterLitresOfDay(int meterId) const;

    // Operations
    void EnsureTeamRows(int meter, const QDate &day);
    Amount GetFuelPriceTTC(int tank);
    qint64 GetPreviousIndex(int meter, const QDate &day);
    // The reading a shift starts from: the day's last earlier shift that was read, else
    // the opening reading of shift 1.
    qint64 ReadingBefore(int shift);
    // The litres a shift's boxes give: none while its new reading is not typed, none below
    // its old reading. Raises ConversionError when a box holds no number.
    qint64 ShiftLitres(int shift) const;
    void LoadMeterDay(int meter, const QDate &day);
    void UpdateIndexControls();
    void ShowDayTotals();
    void ShowGroupTotals();
    void LoadGroupMoney(int group, const QDate &day);
    // The line below the money grid: the counted money minus the group's difference.
    void ShowMoneyLine();
    void LoadAllPayments();
    void LoadPaymentGrid(int kind);
    // False when a check stopped the save before anything was written.
    bool SavePaymentGrid(int kind);
    bool SaveAllPayments();
    void ClearPaymentGrids();
    void HideEntryPanels();
    void RefreshPaymentGrids();
    void RefreshGroupPaymentCounts();
    static QString StripBlanks(const QString &text);
    void SetDay(const QDate &day);

    // Handlers
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    bool FormShortCut(QKeyEvent *e);
    void qCptAfterScroll();
    void qGrpPpisteAfterScroll();
    void btnPrevDateClick();
    void btnNextDateClick();
    void pnlDateDblClick();
    void btnModifIndexClick();
    // False when a check refused the posting or a statement failed.
    bool btnPostIndexClick();
    void btnCancelIndexClick();
    void edNewIdxChange(int shift);   // edNewIdx_1Change..edNewIdx_3Change (0-based shift)
    void edOldIdx_1DblClick();
    // Enter in the page's boxes; true when it was taken.
    bool edDateIdxKeyPress(QWidget *control);
    void btnGrp_1Click(QPushButton *sender);
    void myPgCtrlChange();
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
    void mnShowListingClick();
    void mnGrpPpisteClick();
    void btnMenuClick();
    void mnPrintEtatRec_1Click();
    void mnPrintConsCarb_DetClick();
    void mnPrintConsCarb_GlobClick();
    void mnRecapP_DetClick();
    void mnRecapP_GlobClick();
    void mnRecapCuve_DetClick();
    void mnPrintRecapVrsClick();
    void mnPrintEtatRecClick();
    void mnPrintBordereauClick();
    void btnBLClick();
    void Quitter1Click();

    // The shift captions on the page.
    static QString ShiftCaption(int shift);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // What the station reports' parameter dialog hands back; none when it was cancelled.
    struct ReportParams {
        QDate from, to;
        int group;   // -1: none chosen, or the group box was disabled
    };
    std::optional<ReportParams> AskReportParams(const QString &title, bool chooseGroup);
    void PrintConsumption(bool detailed, bool chooseGroup);
    void BuildHeader(QWidget *header);
    // A grid of one column over a data set, its even rows shaded, `afterScroll` run when
    // its current row changes.
    QTableView *NewListGrid(QWidget *parent, const QString &name, const DataSetColumn &column, DataSetModel *&model,
                            RowDelegate *&delegate, void (TfrmIndex::*afterScroll)());
    void BuildIndexPage();
    void BuildPaymentsPage();
    void BuildMenus();
    void BuildPaymentGrid(int kind, QTableWidget *grid, int rows, const QStringList &titles, const QList<int> &hidden);
    void LoadPayments(const QList<int> &kinds);
    bool CheckPaymentRows(const QList<int> &kinds, bool all);
    void WritePaymentRows(int kind);
    void EmptyPaymentGrid(int kind);
    void ShowPaymentTotals(int kind);
    // Writes the panel's row, moves the grid down, saves and reloads its kind.
    void EnterPaymentRow(int kind);
    // After a refused save: the panel over the faulty row, in the box of the missing value.
    void ShowRefusedRow();
    int RefusedKind = -1;
    int RefusedColumn = 0;
    void LoadMoneyGrid();
    void OpenDayLitres();
    void ShowDayLitres();
    void PlaceBLButton();
    // The meter's row of `shift` (1..3) on the day: the oldest when several exist.
    DataSet ReadTeamRow(int meter, const QDate &day, int shift);
    void ShowDiff(int shift, qint64 litres);
    int m_meterShown = -1;
    bool m_loading = false;
    bool m_atLastMeter = false;
    QHash<int, qint64> m_dayLitres;
};
