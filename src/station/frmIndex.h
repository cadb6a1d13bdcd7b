// The day's meter readings and payments: the window over the station's day. Its header
// moves between days and shows the day's sales, payments and difference; its first page
// (TIndexReadingsPage) types the meters' readings, its second (TIndexPaymentsPage) the
// attendant groups' payments. The pages know nothing of each other: the window passes the
// day to both, refreshes the figures when either writes, and keeps the commands of both in
// step.
#pragma once

#include "forms/BaseForm.h"
#include "station/IndexPaymentsPage.h"
#include "station/IndexReadingsPage.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

class DataSetModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class RowDelegate;
class TLookupCombo;
class TNimraNumEdit;
class TStatusPanels;

class TfrmIndex : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmIndex(QWidget *owner = nullptr);
    ~TfrmIndex() override;

    // The two pages, made first: the names below stand for their widgets and states.
    TIndexReadingsPage *pgIndex;
    TIndexPaymentsPage *pgVcrP;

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
    QPushButton *btnBL;   // on the tool row of the page in front

    // Page "Index"
    QTableView *grdIndex;
    RowDelegate *grdIndexDelegate;
    TNimraNumEdit *edPVente;
    QWidget *pnlIdx;
    std::array<TNimraNumEdit *, 3> edOldIdx;   // edOldIdx_1..3
    std::array<TNimraNumEdit *, 3> edNewIdx;   // edNewIdx_1..3
    std::array<TLookupCombo *, 3> cmbPpiste;   // cmbPpiste_1..3
    std::array<QPushButton *, 3> btnGrp;       // btnGrp_1..3
    std::array<QLabel *, 3> lDif;              // lDif_1..3
    QPushButton *btnModifIndex;
    QPushButton *btnPostIndex;
    QPushButton *btnCancelIndex;
    QLabel *lTotIdx_Idx;
    QLabel *lNbLitre_Idx;

    // Page "Versements"
    QTableView *grdVCR_P;
    RowDelegate *grdVCR_PDelegate;
    QPushButton *btnModif_VCR;
    QPushButton *btnPost_VCR;
    QPushButton *btnCancel_VCR;
    QLabel *lTot_Idx_P;
    QLabel *lTot_VCR_P;
    QLabel *lDiff_P;
    QLabel *lTotChq;
    QLabel *lNbreChq;
    QWidget *pgChq;
    QLabel *lTotChqVcr;
    QLabel *lNbreChqVcr;
    QTableWidget *grdVCR_Esp;
    QTableWidget *grdVCR_Tac;
    QTableWidget *grdVCR_Trm;
    QTableWidget *grdVCR_Chq;
    QTableWidget *grdVCR_TPE;
    QTableWidget *grdMoney_P;
    QTabWidget *pgMoneyChq;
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

    // State: the day shown, and each page's own edit state (a second index window opened
    // from the index list leaves the first one's alone).
    QDate CurrentDay;
    QString &SharedEditMode;    // the readings page's
    QString &PaymentEditMode;   // the payments page's

    // The current meter's ID_CPT; -1 when no meter is defined.
    int CurrentMeter();
    // The selected group's ID_GRP on the payments page; -1 when none.
    int CurrentGroup();

    // The header's figures, the money line and the meters' marks, after a write of either page.
    void ShowDayTotals();
    void UpdateIndexControls();
    void SetDay(const QDate &day);

    // Handlers
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    bool FormShortCut(QKeyEvent *e);
    void btnPrevDateClick();
    void btnNextDateClick();
    void pnlDateDblClick();
    void myPgCtrlChange();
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
    void NamePageWidgets();
    void BuildMenus();
    void PlaceBLButton();
};
