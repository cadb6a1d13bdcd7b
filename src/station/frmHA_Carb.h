// The fuel purchase invoice ("Facture d'Achat"): one invoice of a period at a time, its
// header typed in insert and edit states, its fuel and tax lines written as they are
// entered, its totals with the per-rate VAT and its automatic supplier payment kept in
// step with every change.
#pragma once

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "kernel/DocumentTotals.h"
#include "kernel/db/DataSet.h"
#include "platform/ExcelSheet.h"
#include "documents/DocumentWindow.h"

#include <QDate>

class DataSetModel;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class RowDelegate;
class TNimraNumEdit;
class TStatusPanels;

class TfrmHA_Carb : public TBaseForm, public DocumentButtons, public DocumentHeader {
    Q_OBJECT
public:
    explicit TfrmHA_Carb(QWidget *owner = nullptr);
    ~TfrmHA_Carb() override;

    // Set by the opener.
    qint64 CurrentId = -1;
    int InvoiceSign = 1;
    QDate PeriodStart, PeriodEnd;
    bool Modified = false;

    // State.
    QString EditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    bool OwnLatest = true;
    int LineCount = 0;
    Amount TotalToPay;
    int DeletingLineNum = -100;

    QString HeaderTable = QStringLiteral("FENT_H");
    QString LineTable = QStringLiteral("FDET_H");

    DataSet qEnt;
    DataSetModel *qDet;

    // Toolbar.
    QPushButton *btnFour, *btnArticle, *btnClose;
    // The header's supplier controls.
    QLineEdit *&edCdFour = edPartner;
    QPushButton *&btnFindFour = btnFindPartner;
    QFrame *&ShpFour = shape;
    QLabel *&lFour = lPartner;
    // Lines.
    QPushButton *BitBtn1, *btnPrint;
    QLabel *pnlQteStk;
    QTableView *grdHA_Carb;
    RowDelegate *LinesPainter;
    // Totals.
    DocumentTotalLabels Totals;
    QLabel *&lblHTBrut = Totals.lblHTBrut, *&lblRem = Totals.lblRem, *&lblHT = Totals.lblHT, *&lblTVA = Totals.lblTVA,
           *&lblTTC = Totals.lblTTC, *&lblTimbre = Totals.lblTimbre, *&lblTotAPayer = Totals.lblTotAPayer;
    TStatusPanels *stBar;
    // Menus.
    QMenu *PopMnFact, *PopMnFour, *PopMenuPrint;
    QAction *mnNew, *mnSaveItem, *mnEditFact, *mnCancelItem, *mnDelFact, *mnFind, *mnAddArticle, *mnModifLine, *mnDelLine,
        *mnDecalUp, *mnDecalDown, *mnPrintItem, *mnSoldeFour1, *mnCAFour1, *mnVFR1, *mnSitFour1, *mnFour, *mnPrintExcel,
        *mnPrintExcel2, *Configurerlagrille1, *mnSelectGrdFields, *mnDisplayDefaultGrid, *Fermer1;
    QList<QAction *> SupplierItems;  // the four items that act on the invoice's supplier

    // The sheet of the last export to the spreadsheet program.
    ExcelSheet LastExport;

    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

    void FormShow();
    void ShowCurrentInvoice();
    void ComputeFuelPurchaseTotals();
    void SaveFuelPurchaseTotals();
    void SaveSupplierPayment();
    bool IsOwnLatestInvoice();
    bool IsInvoiceNumberTaken();
    void UpdateInvoiceCommands();
    void EnableInvoiceHeader(bool on);

    void btnNewClick();
    void btnEditClick();
    bool btnSaveClick();
    void btnCancelClick();
    void btnDelFactClick();
    void btnPriorClick();
    void btnNextClick();
    void btnFindClick();
    void btnFindFourClick();
    void btnCalendClick();
    void cmbMPChange();
    void chkAvoirClick();
    void btnAddLineClick();
    void BitBtn1Click();
    void btnModifLineClick();
    void btnDelLineClick();
    void btnDecal_UpClick();
    void btnDecal_DownClick();
    void mnSoldeFour1Click();
    // The supplier's statement, on the invoice's supplier.
    void mnSitFour1Click();
    void mnCAFour1Click();
    void mnFourClick();
    void mnPrintExcelClick();
    void Configurerlagrille1Click();
    void mnSelectGrdFieldsClick();
    void mnDisplayDefaultGridClick();
    void grdHA_CarbTitleClick(int column);
    void FormResize();

    // The payment mode shown (-1 none).
    int PaymentMode() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void OpenInvoices(const QString &sql, const QString &number = QString());
    void OpenLines();
    void AfterLinesChanged();
    void CheckLineRights();
    void MoveLine(bool up);
    bool SupplierChosen() const;
    QString m_entSql;
    QString m_detSql;
    QString m_entNumber;  // the number a find browses
    // The number under which the shown invoice's automatic payment is stored.
    QString m_storedNumber;
};
