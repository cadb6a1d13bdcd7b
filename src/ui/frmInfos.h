// The modeless information window of long operations: a text, an optional progress bar
// and a cancel request by Esc that the working loop reads.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <memory>

class WaitCursor;

class TfrmInfos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInfos(QWidget *owner = nullptr);
    ~TfrmInfos() override;

    QLabel *lInfos;
    QLabel *Image;
    QLabel *lEsc;
    QProgressBar *pBar;

    // Set by Esc; the caller reads it and clears it when it acts on it.
    bool CancelRequested = false;

    // Steps the progress bar by one and lets pending window messages run.
    void StepIt();
    // Lets the windows repaint; where the work may be stopped (lEsc shown before the window
    // is), Esc reaches the window too.
    static void ProcessMessages();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<WaitCursor> m_wait;
};
