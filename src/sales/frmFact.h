// The sales invoice ("Facture de Vente"), and the base of the document windows: every
// header of its table browsed in number order, one document at a time with its partner,
// header typed in insert and edit states, lines written as they are entered, totals per
// VAT rate stored with every line change and the document's automatic payment kept in
// step. The header and line tables are fields; a window on other tables (delivery notes,
// purchase invoices) changes them and overrides the hooks where it differs.
#pragma once

#include "kernel/Amount.h"
#include "session/DataModule.h"
#include "forms/BaseForm.h"
#include "forms/GridLayouts.h"
#include "documents/DocumentTotals.h"
#include "ui/Modal.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/ListStatement.h"
#include "platform/ExcelSheet.h"
#include "documents/AccountStatement.h"
#include "documents/DocumentWindow.h"
#include "documents/Payments.h"
#include "patterns/frmQte.h"
#include "rules/DocumentStore.h"

#include <QDate>
#include <QLineEdit>
#include <QTime>

class DataSetModel;
struct RowKey;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class RowDelegate;
class TNimraNumEdit;
class TStatusPanels;

// What a document window built on this one calls its own: the window, its partner's
// controls (partner "Client" gives edCdClient, btnFindClient, ShpClient, lClient), its
// lines grid and its default columns.
struct DocumentWindowNames {
    QString objectName, caption;
    QString partner, partnerCaption, pickerHint, partnerMissing;
    QString partnerButton, partnerButtonName, partnerButtonHint, partnerMenu;
    QString grid;
    QString newHint, deleteHint;
    QStringList fields, titles;
    // The window is never narrower, nor narrower than its totals shown whole.
    int leastWidth = 700;
};

struct DocumentExcelHeader;
struct DocumentLineExtras;
class Query;

class TFrmFact : public TBaseForm, public DocumentButtons, public DocumentHeader {
    Q_OBJECT
public:
    explicit TFrmFact(QWidget *owner = nullptr);
    ~TFrmFact() override;

    // Set by the opener.
    qint64 InvoiceId = -1;
    int InvoiceSign = 1;   // 1 invoices, -1 credit notes

    // What the window shows and writes; its kind decides the tables.
    DocumentKind Kind = DocumentKind::SalesInvoice;
    QString HeaderTableName() const { return TablesOf(Kind).header; }
    QString LineTableName() const { return TablesOf(Kind).lines; }

    // State.
    QString EditMode = QStringLiteral("B");
    bool WriteAllowed = true;
    bool OwnLatest = true;
    Amount CreditLimit;
    // The amounts shown, computed from the lines shown with the payment mode shown.
    DocumentAmounts Amounts;
    Amount TotalToPay;
    int LineCount = 0;
    int MarkedLine = -100;
    bool MarkingLine = false;
    // Read by the opener once the window closed: a header was saved, totals were stored
    // or the document was deleted.
    bool HasChanged = false;

    DataSet qEnt;
    DataSetModel *qDet;

    // Toolbar.
    QPushButton *btnClients, *btnBL, *btnClose;
    // The header's partner controls.
    QLineEdit *&edCdClient = edPartner;
    QPushButton *&btnFindClient = btnFindPartner;
    QFrame *&ShpClient = shape;
    QLabel *&lClient = lPartner;
    // Lines.
    QPushButton *btnPrint;
    QTableView *grdFact;
    RowDelegate *LinesPainter;
    // Totals.
    DocumentTotalLabels Totals;
    QLabel *&lblHTBrut = Totals.lblHTBrut, *&lblRem = Totals.lblRem, *&lblHT = Totals.lblHT, *&lblTVA = Totals.lblTVA,
           *&lblTTC = Totals.lblTTC, *&lblTimbre = Totals.lblTimbre, *&lblTotAPayer = Totals.lblTotAPayer;
    TStatusPanels *stBar;
    // Menus.
    QMenu *PopMnFact, *PopMenuPrint, *PopMnClient;
    QMenu *PartnerMenu, *PrintMenu;  // the window menu's partner and print submenus
    QHBoxLayout *ToolLayout;
    QAction *mnEditFact, *mnDelFact, *mnCancelItem, *mnModifLine, *mnDelLine, *mnDecalUp, *mnDecalDown, *mnFind,
        *Configurerlagrille1, *mnSelectGrdFields, *mnDisplayDefaultGrid, *mnImportBL, *mnCAClt, *mnSoldeClt,
        *mnVersement, *mnSitClient, *mnClients, *mnPrintItem, *mnPrintExcel1, *mnPrintExcel, *Fermer1;
    // The last workbook the export wrote.
    ExcelSheet LastExport;

    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

    virtual void FormShow();
    virtual void ShowCurrentInvoice();
    void ComputeInvoiceTotals();
    void ComputeTotalsWithMode(int paymentMode);
    // The totals of the lines shown, as labels and amounts; the lines' cursor stays.
    void ShowTotalsOfLines(int paymentMode);
    // The number the document's automatic payment is stored under before a save renumbers
    // it (a purchase's payment is known by its number).
    QString ShownNumber() const;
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
    virtual void btnFindClientClick();
    virtual void mnClientsClick();
    void mnSoldeCltClick();
    void mnCACltClick();
    virtual void mnVersementClick();
    virtual void mnSitClientClick();
    void mnPrintFactStd_M1Click();
    void mnPrintFactStd_M2Click();
    virtual void mnPrintBLClick();
    virtual void btnAddLineClick();
    virtual void btnModifLineClick();
    virtual void btnDelLineClick();
    void btnDecal_UpClick();
    void btnDecal_DownClick();
    // The fields the grid was last laid out with, which the appearance editor lists.
    GridFields ShownGridFields;
    void Configurerlagrille1Click();
    void mnSelectGrdFieldsClick();
    virtual void mnDisplayDefaultGridClick();
    void grdFactTitleClick(int column);
    virtual void mnPrintExcelClick();
    virtual void FormResize();

    // The payment mode shown (-1 none).
    int PaymentMode() const;
    // The statement of the lines dataset (its order follows the title clicks).
    QString LinesSql() const { return m_lines.text(); }

protected:
    TFrmFact(QWidget *owner, const DocumentWindowNames &names);

    // The header statement the window opens with (an :ID_FACT parameter takes InvoiceId),
    // the parameters of its own it binds, and what a number search adds to its condition.
    virtual QString HeaderSql() const;
    // Whether the window holds the document shown only, read by its key, and moves by
    // number (one indexed statement a move) when it shows HeaderSql()'s documents; else it
    // holds HeaderSql()'s rows and moves through them.
    virtual bool MovesByNumber() const { return true; }
    virtual void BindBrowseParams(Query &) const {}
    virtual QString FindCondition() const { return QString(); }
    virtual QString FindTitle() const { return QStringLiteral("Chercher une facture de vente ..."); }
    // Shows the partner's name and address and takes what the window needs of it.
    virtual void ShowPartner(qint64 id);
    // Shows the header of the current document of qEnt in its boxes, which is what a save
    // of the header compares with the stored row.
    virtual void ShowHeader();
    // The statement's columns of the lines, and the column the line editor's caption shows.
    virtual QString LinesColumns() const;
    virtual void AddLineColumns(DataSet &lines);
    virtual QString DesignationColumn() const { return QStringLiteral("DESIG"); }
    // The partner's balance at a moment and turnover up to a day, and how the messages name it.
    virtual Amount PartnerBalanceAt(int id, const QDate &day, const QTime &time);
    virtual Amount PartnerTurnoverTo(int id, const QDate &day);
    virtual QString PartnerWord() const { return QStringLiteral("client"); }
    // Whether a fuel line opens the quantity editor too, in place of the fuel line dialog.
    virtual bool EditsFuelLines() const { return false; }

    // The write right's menu name.
    virtual QString RightsKey() const { return QStringLiteral("mnListFact"); }
    // The partner column of the header.
    QString PartnerColumn() const { return TablesOf(Kind).partner; }
    // Told that the unit of a line change stored the document's totals.
    virtual void TotalsStored() { HasChanged = true; }
    // What the workbook of the document is titled and names its partner, the partner's
    // table, and the workbook file's name before the number.
    virtual QString ExcelTitle() const { return QStringLiteral("FACTURE N°  : "); }
    virtual QString ExcelPartnerCaption() const { return QStringLiteral("Client"); }
    virtual QString PartnerTable() const { return QStringLiteral("FCL"); }
    virtual QString ExcelFilePrefix() const { return QStringLiteral("Facture_"); }
    // The partner as the article picker shows it.
    virtual QString PickerPartnerText() const;
    // The dialog that adds lines to the document.
    virtual void RunLinePicker();
    // The unit of measure the workbook shows for a line.
    virtual QString ExcelUnit(const DataSet &line, const DocumentLineExtras &extras) const;

    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    const DocumentWindowNames m_names;

    bool ClientChosen() const;
    qint64 ClientCode() const;

    // The totals of the stored lines computed with the stored payment mode and stored, and
    // the automatic payment rebuilt; no commit of its own.
    void WriteTotalsAndPayment();
    // One unit of a line change: `writeLine`, then the totals and the payment that follow
    // from the lines; the lines are read again whatever the database kept. True when stored.
    bool StoreLineChange(const std::function<void()> &writeLine);
    // A line a line dialog accepted, stored so.
    bool StoreLine(const DocumentLine &line);
    // StoreLine, for the line dialogs and the pickers that open them.
    DocumentLineStore LineStore()
    {
        return [this](const DocumentLine &line) { return StoreLine(line); };
    }

    // The partners' maintenance list on the document's partner; the document is shown again.
    template <typename List>
    void MaintainPartners()
    {
        {
            List list(this);
            list.PickMode = false;
            list.SelectedId = qEnt.isOpen() && !qEnt.isEmpty() ? qEnt.field(PartnerColumn()).asInteger() : -1;
            Modal::exec(&list);
        }
        ShowCurrentInvoice();
    }
    // The payments list and the statement of the partner in the code box, when it holds one.
    template <typename Payments>
    void OpenPartnersPayments()
    {
        if (ClientChosen())
            OpenPartnerPayments<Payments>(this, int(ClientCode()), lClient->text(), false);
    }
    template <typename Statement>
    void OpenPartnersStatement()
    {
        if (ClientChosen())
            OpenStatementOfPartner<Statement, false>(this, int(ClientCode()), lClient->text());
    }

    // Reads the document's lines and stands on the line the grid stood on (on `standOn`),
    // or on the first when that line is gone or belongs to another document.
    void OpenLines();
    virtual void ReadLines(const RowKey &standOn);
    // The workbook's document and customer as the header boxes show them.
    DocumentExcelHeader CustomerExcelHeader(const QString &title) const;
    virtual void CheckLineRights();
    // The line editor on the current line, its designation read from `designationField`;
    // true when it changed the line.
    bool RunLineEditor(const QString &designationField);
    // The fuel line dialog on the current fuel line; true when it rewrote the line.
    bool RunFuelLineDialog();
    // The header as stored, read again and shown after a unit of the lines (stored or
    // rolled back): what another station changed in it meanwhile shows.
    void ReadStoredHeader();
    void AfterLinesChanged();
    // A document another station deleted leaves the window, which shows what is stored
    // instead (its neighbour, or nothing). True when it did.
    bool LeaveDeletedDocument();
    // The next number, padded, to be proposed by New; and a number put in the box.
    QString NextProposal() const;
    void ProposeNumber(const QString &proposal);
    // A partner menu's five items connected to their commands; those of the window menu
    // become the window's items.
    struct PartnerItems {
        QAction *turnover, *balance, *payments, *statement, *maintain;
    };
    void ConnectPartnerItems(const PartnerItems &items, bool windowMenu);
    ListStatement m_lines;   // the invoice's lines, in the order of the title clicked last
    // The header as the boxes show it, which its save must still find stored.
    RowAsRead m_headerAsRead;
    // The document shown, header and lines, which its delete must still find stored.
    DocumentAsRead DocumentShown() const;

private:
    void ReopenInvoices();
    void OpenInvoices(const QString &sql, const QString &number = QString());
    enum class Move { First, Prior, Next, Last };
    // Goes to the document `id`; false, the document shown unchanged, when there is none.
    bool LocateInvoice(qint64 id);
    // Stays on the document shown when there is none that way.
    void MoveInvoice(Move move);
    bool m_byNumber = false;   // qEnt holds the document shown only
    void MoveLine(bool up);
    // Whether the header table holds the document `id`.
    bool DocumentStored(qint64 id) const;
    QString m_entSql;
    QString m_entNumber;
    // The id of the last insert whose unit failed (-1 none).
    qint64 m_unansweredInsert = -1;
};
