// The about box ("A propos ..."): the program's title and version on a white panel.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QWidget>

class TfrmSplashEx : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSplashEx(QWidget *owner = nullptr);

    QWidget *pnlWhite;
    QLabel *Image;
    QLabel *lVersion;
    QLabel *lText;

protected:
    void showEvent(QShowEvent *e) override;
    void FormShow();
};
