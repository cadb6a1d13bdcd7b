// The customers' credit delivery notes of one day, one note per customer: fuel taken on
// credit (an amount per fuel) and articles, with the note's totals per VAT rate. The note
// itself is made by the fuel line dialog the first time fuel is added for the customer
// and day; here its lines are added, changed, deleted and reordered.
#pragma once

#include "rules/Documents.h"

#include "kernel/Amount.h"
#include "forms/BaseForm.h"
#include "kernel/db/DataSet.h"
#include "kernel/db/ListStatement.h"

#include <QDate>
#include <QString>

class DataSetModel;
struct RowKey;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class RowDelegate;
class TStatusPanels;

class TfrmBL_Glob : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmBL_Glob(QWidget *owner = nullptr);
    ~TfrmBL_Glob() override;

    // Set by the opener: the day of the notes.
    QDate Day;

    // The note shown (-1: the selected customer has none that day), its line count, and
    // the line marked while its deletion is asked (0 none).
    qint64 NoteId = -1;
    int LineCount = 0;
    int MarkedLine = 0;
    bool WriteAllowed = true;

    QPushButton *btnPrevDate;
    QLabel *pnlDate;
    QPushButton *btnNextDate;
    QTableView *grdClients;
    DataSetModel *qClient;
    RowDelegate *grdClientsDelegate;
    QLineEdit *edSearch;
    QLabel *lClient;
    QLabel *lNoBL;
    QLabel *lTotHT;
    QLabel *lTotTVA;
    QLabel *lTotTTC;
    QTableView *grdBL_Glob;
    DataSetModel *qDetBL;
    RowDelegate *grdBL_GlobDelegate;
    QPushButton *btnAddCarb;
    QPushButton *btnAddLine;
    QPushButton *btnModifLine;
    QPushButton *btnDelLine;
    QPushButton *btnDecal_Up;
    QPushButton *btnDecal_Down;
    QPushButton *btnClients;
    QPushButton *btnArticles;
    QPushButton *btnMenu;
    QPushButton *btnClose;
    QMenu *PopMenu;
    QAction *mnAddCarb;
    QAction *mnModifLine;
    QAction *mnDelLine;
    QAction *mnDecal_Up;
    QAction *mnDecal_Down;
    QAction *mnClients;
    QAction *mnClose;
    TStatusPanels *StatusBar;

    // The current line's number (0 none).
    int CurrentLineNumber();
    // The selected customer (-1 none).
    qint64 CurrentClient();
    void LoadCustomerDayNote(qint64 client, const QDate &day);
    // The note's amounts before tax and of tax from its lines, shown in the three totals.
    void ComputeNoteTotals();
    // Stores in the note the totals of its lines as they stand in the database.
    void SaveNoteTotals();
    // A line the line dialogs accepted, written with the note's totals from its stored
    // lines as one unit; the lines are read again whatever the database kept. True when
    // the dialog may close: stored, or refused because another station changed the line
    // since (it can never be saved as typed; the window shows what is stored).
    bool StoreLine(const DocumentLine &line);

    void FormShow();
    void btnAddCarbClick();
    void btnAddLineClick();
    void btnModifLineClick();
    void btnDelLineClick();
    void btnDecal_UpClick();
    void btnDecal_DownClick();
    void btnPrevDateClick();
    void btnNextDateClick();
    void btnClientsClick();
    void btnArticlesClick();
    void btnMenuClick();
    void edSearchChange();
    void grdBL_GlobTitleClick(int column);

    // "Etes-vous sûr de vouloir supprimer cette ligne ?"
    static const QString DeleteLineQuestion;

private:
    void OpenClients(qint64 keep);
    // Reads the note's lines and stands on the line it stood on (on `standOn`), or on the
    // first when that line is gone.
    void OpenLines();
    void OpenLines(const RowKey &standOn);
    void ShowDay();
    void ShowTotals();
    Amount m_noteHT, m_noteTVA;
    void UpdateLineCommands();
    bool KeyPressed(QKeyEvent *e);
    void CheckWrite();
    void SelectLine(int number);
    void MoveLine(bool up);

    ListStatement m_lines;   // the note's lines, in the order of the title clicked last
};
