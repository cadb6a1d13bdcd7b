// The purchase invoice of shop articles ("Facture d'Achat"): the sales invoice window on
// the purchase tables and the suppliers, holding the one purchase its opener named (or a
// find shows), its article lines moving the stock, and its automatic supplier payment kept
// in step with every change.
#pragma once

#include "sales/frmFact.h"

class TfrmHA : public TFrmFact {
    Q_OBJECT
public:
    explicit TfrmHA(QWidget *owner = nullptr);

    // The names the purchase windows share; a window built on this one changes its own.
    static DocumentWindowNames PurchaseNames();

    QLineEdit *&edCdFour = edCdClient;
    QPushButton *&btnFindFour = btnFindClient;
    QFrame *&ShpFour = ShpClient;
    QLabel *&lFour = lClient;
    QTableView *&grdHA = grdFact;
    QPushButton *&btnFour = btnClients;
    QMenu *&PopMnFour = PopMnClient;
    QPushButton *btnArticle;
    QAction *mnCAFour1, *mnSoldeFour1, *mnVFR1, *mnSitFour1, *mnFour;

    static const QStringList DefaultFields;
    static const QStringList DefaultTitles;

    void FormShow() override;
    void FormResize() override;
    void btnFindClientClick() override;
    void btnFindFourClick() { btnFindClientClick(); }
    void mnClientsClick() override;
    void mnVersementClick() override;
    void mnSitClientClick() override;
    void mnFourClick() { mnClientsClick(); }
    void mnVFR1Click() { mnVersementClick(); }
    void mnSitFour1Click() { mnSitClientClick(); }
    void mnSoldeFour1Click() { mnSoldeCltClick(); }
    void mnCAFour1Click() { mnCACltClick(); }
    void DisplayInvoice() { ShowCurrentInvoice(); }
    void ComputeTotals() { ComputeInvoiceTotals(); }

protected:
    TfrmHA(QWidget *owner, const DocumentWindowNames &names);

    QString RightsKey() const override { return QStringLiteral("mnListHA"); }
    QString HeaderSql() const override;
    bool MovesByNumber() const override { return false; }
    QString FindTitle() const override { return QStringLiteral("Chercher une facture d'achat ..."); }
    void ShowPartner(qint64 id) override;
    QString LinesColumns() const override;
    void AddLineColumns(DataSet &lines) override;
    QString DesignationColumn() const override { return QStringLiteral("LIB_DESIG"); }
    bool EditsFuelLines() const override { return true; }
    Amount PartnerBalanceAt(int id, const QDate &day, const QTime &time) override;
    Amount PartnerTurnoverTo(int id, const QDate &day) override;
    QString PartnerWord() const override { return QStringLiteral("Four"); }
    QString ExcelTitle() const override { return QStringLiteral("ACHAT N°  : "); }
    QString ExcelPartnerCaption() const override { return QStringLiteral("Four"); }
    QString PartnerTable() const override { return QStringLiteral("FFR"); }
    QString ExcelFilePrefix() const override { return QStringLiteral("Achat_"); }
};
