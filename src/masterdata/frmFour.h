// The supplier card: the partner card with the supplier's e-mail and web site; only the
// name is required.
#pragma once

#include "masterdata/Partners.h"

class TfrmFour : public TPartnerCard {
    Q_OBJECT
public:
    explicit TfrmFour(QWidget *owner = nullptr);

    // The supplier to show, set by the opener (the purchase windows call it IdFour).
    qint64 &IdFour = CurrentId;

    QLineEdit *edEmail;
    QLineEdit *edWeb;

protected:
    void ShowOwnFields(bool hasRow) override;
    void ClearOwnFields() override;
    QString InsertSql() const override;
    QString UpdateSql() const override;
    void BindOwnFields(Query &q) override;
};
