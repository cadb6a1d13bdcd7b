// The sales invoice ("Facture de Vente"), and the base of the document windows: every
// header of its table browsed in number order, one document at a time with its partner,
// header typed in insert and edit states, lines written as they are entered, totals per
// VAT rate stored with every line change and the document's automatic payment kept in
// step. The header and line tables are fields; a window on other tables (delivery notes,
// purchase invoices) changes them and overrides the hooks where it differs.
#pragma once

#include "core/Amount.h"
#include "core/BaseForm.h"
#include "core/DocumentTotals.h"
#include "core/db/DataSet.h"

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

class TFrmFact : public TBaseForm {
    Q_OBJECT
public:
    explicit TFrmFact(QWidget *owner = nullptr);
    ~TFrmFact() override;

    // Set by the opener.
    qint64 InvoiceId = -1;
    int InvoiceSign = 1;   // 1 invoices, -1 credit notes

    QString HeaderTableName = QStringLiteral("FENT");
    QString LineTableName = QStringLiteral("FDET");

    // State.
    QString EditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    bool OwnLatest = true;
    Amount CreditLimit;
    Amount TotalToPay;
    int LineCount = 0;
    int MarkedLine = -100;
    bool MarkingLine = false;

    DataSet qEnt;
    DataSetModel *qDet;

    // Toolbar.
    QWidget *PnlTool;
    QPushButton *btnPrior, *btnNext, *btnNew, *btnEdit, *btnDelFact, *btnSave, *btnCancel, *btnFind, *btnMenu,
        *btnClients, *btnBL, *btnClose;
    // Header.
    QFrame *pnlFact;
    QLineEdit *edNoFact;
    QLineEdit *edDFact;
    QPushButton *btnCalend;
    QLineEdit *edCdClient;
    QPushButton *btnFindClient;
    QFrame *ShpClient;
    QLabel *lClient;
    QCheckBox *chkAvoir;
    QLabel *lblAvoir;
    QLabel *lVers;
    TNimraNumEdit *edMt_Verse;
    QLineEdit *edNB;
    QComboBox *cmbMP;
    QLineEdit *edChq;
    QLineEdit *edBnq;
    // Lines.
    QWidget *pnlDetail;
    QPushButton *btnAddLine, *btnDelLine, *btnModifLine, *btnDecal_Up, *btnDecal_Down, *btnPrint;
    QTableView *grdFact;
    RowDelegate *LinesPainter;
    // Totals.
    QLabel *lblHTBrut, *lblRem, *lblHT, *lblTVA, *lblTTC, *lblTimbre, *lblTotAPayer;
    DocumentTotalLabels Totals;
    TStatusPanels *stBar;
    // Menus.
    QMenu *PopMnFact, *PopMenuPrint, *PopMnClient;
    QAction *mnEditFact, *mnDelFact, *mnCancelItem, *mnModifLine, *mnDelLine, *mnDecalUp, *mnDecalDown, *mnFind,
        *Configurerlagrille1, *mnSelectGrdFields, *mnDisplayDefaultGrid, *mnImportBL, *mnCAClt, *mnSoldeClt,
        *mnVersement, *mnSitClient, *mnClients, *mnPrintItem, *Fermer1;

    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

    virtual void FormShow();
    virtual void ShowCurrentInvoice();
    void ComputeInvoiceTotals();
    virtual void StoreInvoiceTotals();
    // Replaces the document's automatic payment from the header boxes as they stand.
    virtual void RegenerateInvoicePayment();
    bool IsOwnLatestInvoice(qint64 id, const QString &user);
    bool IsInvoiceNumberTaken();
    virtual void UpdateInvoiceCommands();
    void EnableInvoiceHeader(bool on);

    virtual void btnNewClick();
    virtual void btnEditClick();
    virtual bool btnSaveClick();
    void btnCancelClick();
    virtual void btnDelFactClick();
    virtual void btnPriorClick();
    virtual void btnNextClick();
    virtual void btnFindClick();
    void cmbMPChange();
    void mnImportBLClick();
    void chkAvoirClick();
    void btnCalendClick();
    void btnFindClientClick();
    virtual void mnClientsClick();
    void mnSoldeCltClick();
    void mnCACltClick();
    void mnVersementClick();
    void mnSitClientClick();
    virtual void btnAddLineClick();
    virtual void btnModifLineClick();
    virtual void btnDelLineClick();
    void btnDecal_UpClick();
    void btnDecal_DownClick();
    void Configurerlagrille1Click();
    void mnSelectGrdFieldsClick();
    virtual void mnDisplayDefaultGridClick();
    void grdFactTitleClick(int column);
    virtual void FormResize();

    // The payment mode shown (-1 none).
    int PaymentMode() const;
    // The statement of the lines dataset (its order follows the title clicks).
    QString LinesSql() const { return m_detSql; }

protected:
    // The write right's menu name and the kind handed to the line dialogs ("V", "L", "H").
    virtual QString RightsKey() const { return QStringLiteral("mnListFact"); }
    virtual QString DocKind() const { return QStringLiteral("V"); }
    // The generator of a new header's identifier and the partner column of the header.
    virtual QString HeaderGenerator() const { return QStringLiteral("GEN_ID_FENT"); }
    virtual QString PartnerColumn() const { return QStringLiteral("ID_CLIENT"); }
    // The partner as the article picker shows it.
    virtual QString PickerPartnerText() const;
    // Deletes what belongs to the document besides its lines and header (its payment).
    virtual void DeleteDocumentDependants(qint64 id);

    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    virtual void OpenLines();
    virtual void CheckLineRights();
    // The line editor on the current line, its designation read from `designationField`;
    // true when it changed the line.
    bool RunLineEditor(const QString &designationField);
    void AfterLinesChanged();
    void RunTotalsSequence();
    QString m_detSql;

private:
    void OpenInvoices(const QString &sql, const QString &number = QString());
    // Every document of the header table in number order.
    QString AllDocumentsSql() const;
    void ShowPartner(qint64 id);
    void MoveLine(bool up);
    bool ClientChosen() const;
    qint64 ClientCode() const;
    QString m_entSql;
    QString m_entNumber;
};
