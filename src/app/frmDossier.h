// The company's own particulars (the row of FDOS): name, activity, addresses, region,
// telephones and registration numbers, shown and changed here and printed on report
// headers, which take the saved values when the window closes.
#pragma once

#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"

#include <QList>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmDossier : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmDossier(QWidget *owner = nullptr);
    ~TfrmDossier() override;

    QWidget *pnlTools;
    QPushButton *btnModif;
    QPushButton *btnPost;
    QPushButton *btnCancel;
    QPushButton *btnClose;
    QWidget *pnlMain;
    QLineEdit *edStatut;
    QLineEdit *edActivite;
    QLineEdit *edCapital;
    QLineEdit *edAdr;
    QLineEdit *edAdrSiege;
    QLineEdit *edVille;
    QComboBox *cmbWil;
    QLineEdit *edTel;
    QLineEdit *edMob;
    QLineEdit *edFax;
    QLineEdit *edEmail;
    QLineEdit *edWeb;
    QLineEdit *edRC;
    QLineEdit *edRIB;
    QLineEdit *edMF;
    QLineEdit *edAI;
    QLineEdit *edNIS;

    DataSet qDossier;   // the company row ("SELECT FIRST 1 * FROM FDOS")
    DataSet qWil;       // the regions, by label

    QString EditMode = QStringLiteral("B");   // "B" browsing, "E" editing
    bool WriteAllowed = true;

    void FormShow();
    void ShowCompany();
    void UpdateDossierButtons();
    void SetDossierEditable(bool editable);
    void btnModifClick();
    void btnCancelClick();
    void btnPostClick();
    void FormClose();

    // The region chosen in the list; -1 when none.
    int ChosenRegion() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    // Each text column of the company row with its box.
    QList<std::pair<QString, QLineEdit *>> TextFields() const;
    QLineEdit *NewEdit(const QString &name);
    bool m_shown = false;
};
