// The SQL console: any statement or script typed (or loaded from a text file) runs on the
// program's connection; a query's rows go to the grid, which can be printed as a listing.
// The texts run are kept for stepping back and forth while the window is open.
#pragma once

#include "forms/BaseForm.h"

#include <QStringList>
#include <QTime>
#include <functional>

class DataSet;
class DataSetModel;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableView;
class TStatusPanels;

class TfrmSql : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmSql(QWidget *owner = nullptr);
    ~TfrmSql() override;

    QWidget *pnlTop;
    QPlainTextEdit *Memo1;
    QPushButton *btnOpen;
    QPushButton *btnExec;
    QPushButton *btnSqlProc;
    QPushButton *btnPrior;
    QPushButton *btnNext;
    QSplitter *Splitter1;
    QTableView *grdSQL;
    DataSetModel *dsQuery1;   // the grid's rows: those of the last "Open"
    TStatusPanels *stBar;
    QMenu *PopMenu;
    QAction *mnOpen;
    QAction *mnExec;
    QAction *mnProcessor;
    QAction *mnLoad;
    QAction *mnSave;
    QAction *mnExcel;
    QAction *mnUpdateTitrePerc;

    // The rows of the last "Open" (closed after any other run).
    DataSet &myQuery();

    // The texts run, oldest first, and the place of the one last shown or run (-1 before
    // the first run).
    QStringList History;
    int HistoryPos = -1;

    // The pause after a script, so that its end shows before the cursor comes back.
    static inline int SqlProcPauseMs = 500;

    void UpdateSqlCommands();
    void btnOpenClick();
    void btnExecClick();
    void btnSqlProcClick();
    void btnPriorClick();
    void btnNextClick();
    void Memo1DblClick();
    void mnUpdateTitrePercClick();

    // Reads a text file into the editor; false when it cannot be read as text.
    bool LoadFile(const QString &fileName);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AddToHistory(const QString &text);
    void ShowHistory();
    // Runs `step` between the start and end stamps of the status bar; the stamps are
    // written whether it succeeds or throws.
    void Timed(bool clearsCount, const std::function<void()> &step);
    void CloseQuery();
};
