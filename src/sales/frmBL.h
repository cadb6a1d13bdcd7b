// The delivery note ("Bon de Livraison"): the sales invoice window on the delivery note
// tables, one note at a time paged by its number, without payment, discount, stamp duty,
// credit note or own-latest rule. Fuel lines, written by the station's daily notes, are
// neither changed nor deleted here, and keep their note from being deleted.
#pragma once

#include "sales/frmFact.h"

class TfrmBL : public TFrmFact {
    Q_OBJECT
public:
    explicit TfrmBL(QWidget *owner = nullptr);

    // Set by the opener (0, or an id no note has, opens the window empty); -1 during a
    // new note.
    qint64 NoteId = 0;
    // Read by the opener after the window closed: a save, a deletion or a line change.
    bool Changed = false;

    QTableView *grdBL;
    QAction *mnPrintBL;
    QPushButton *btnArticle;

    static const QStringList NoteFields;
    static const QStringList NoteTitles;
    // The grid "Afficher la grille par défaut" lays out: the lines without their rate.
    static const QStringList DefaultNoteFields;
    static const QStringList DefaultNoteTitles;

    void ShowCurrentDeliveryNote();
    void ComputeDeliveryNoteTotals();
    bool IsDeliveryNoteNumberTaken();
    void UpdateDeliveryNoteCommands();
    void EnableDeliveryNoteHeader(bool on);

    void FormShow() override;
    void ShowCurrentInvoice() override { ShowCurrentDeliveryNote(); }
    void ShowHeader() override;
    void UpdateInvoiceCommands() override { UpdateDeliveryNoteCommands(); }
    void btnNewClick() override;
    void btnEditClick() override;
    bool btnSaveClick() override;
    void btnDelFactClick() override;
    void btnPriorClick() override;
    void btnNextClick() override;
    void btnFindClick() override {}
    void btnModifLineClick() override;
    void btnDelLineClick() override;
    void mnClientsClick() override;
    void mnDisplayDefaultGridClick() override;
    void mnPrintBLClick() override;
    void mnPrintExcelClick() override;
    void btnArticleClick();
    void FormResize() override;

protected:
    QString RightsKey() const override { return QStringLiteral("mnListBL"); }
    void TotalsStored() override { Changed = true; }
    void ReadLines(const RowKey &standOn) override;
    void CheckLineRights() override;
    QString PickerPartnerText() const override;

private:
    void OpenNote(qint64 id);
    void ShowNeighbour(const QString &direction);
    bool HoldsFuel();
};
