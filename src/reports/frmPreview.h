// The preview window through which every report is seen and printed: pages, navigation,
// zoom (kept in the configuration), copies and printing through the print dialog.
#pragma once

#include "platform/report/Report.h"
#include "platform/report/ReportView.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QWidget>
#include <memory>

class WaitCursor;

class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget *owner = nullptr);
    ~TfrmPreview() override;

    QFrame *ToolBar;
    QToolButton *sbFirstPage;
    QToolButton *sbPreviousPage;
    QToolButton *sbNextPage;
    QToolButton *sbLastPage;
    QSpinBox *sePage;
    QComboBox *cmbZoom;
    QSpinBox *SpinEditCopies;
    QToolButton *Print;
    QPushButton *btnClose;
    rpt::ReportView *QRPreview;
    QStatusBar *stBar;

    // The report whose pages are shown: its printer settings are set when printing. Not owned.
    rpt::Report *Report = nullptr;

    QString panelText(int panel) const;  // status bar panels, from 0

    void FormCreate();
    void QRPreviewPageAvailable(int pageCount);
    void UpdateNavigation();
    void sbFirstPageClick();
    void sbPreviousPageClick();
    void sbNextPageClick();
    void sbLastPageClick();
    void sePageChange(int value);
    void cmbZoomChange(int index);
    void PrintClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    int pageCount() const;
    void showPage(int page);
    QLabel *m_panels[2];
    std::unique_ptr<WaitCursor> m_wait;
};

// Opens the preview on prepared pages and returns when the user has closed it: what a
// report's Preview() does once its pages are ready.
void ShowPreview(rpt::Report &report, std::shared_ptr<rpt::PreparedReport> pages);
