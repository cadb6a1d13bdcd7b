// The customer card: the partner card with the customer's family, NIS and credit limit,
// and the checks a customer must pass (address, region, MF and AI lengths).
#pragma once

#include "masterdata/Partners.h"

class TfrmClient : public TPartnerCard {
    Q_OBJECT
public:
    explicit TfrmClient(QWidget *owner = nullptr);

    // The customer to show, set by the opener (the sales windows call it IdClient).
    qint64 &IdClient = CurrentId;

    QComboBox *cmbFam;
    QPushButton *btnFam;
    QLineEdit *edNIS;
    TNimraNumEdit *edSeuil;

    // The customers' family table, then the family choices read again.
    void btnFamClick();

    static constexpr int MfLength = 15;
    static constexpr int AiLength = 11;

protected:
    void OpenLookups() override;
    void ShowOwnFields(bool hasRow) override;
    void ClearOwnFields() override;
    bool CheckOwnFields() override;
    QString InsertSql() const override;
    QString UpdateSql() const override;
    void BindOwnFields(Query &q) override;
};
