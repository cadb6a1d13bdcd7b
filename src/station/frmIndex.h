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
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class TStatusPanels;

class TfrmIndex : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmIndex(QWidget *owner = nullptr);
    ~TfrmIndex() override;

    // The two pages, made first; their widgets and edit states are theirs.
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

    // State: the day shown. Each page keeps its own edit state (a second index window
    // opened from the index list leaves the first one's alone).
    QDate CurrentDay;

    // The current meter's ID_CPT; -1 when no meter is defined.
    int CurrentMeter();
    // The selected group's ID_GRP on the payments page; -1 when none.
    int CurrentGroup();

    // The header's figures, the money line and the meters' marks, after a write of either page.
    void ShowDayTotals();
    void UpdateIndexControls();
    // Shows `day`; a failed reading is told, and the window reads it again as after a
    // failed opening.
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
    void BuildMenus();
    void PlaceBLButton();
};
