// The program's message box window: a rounded panel with the icon, the text and the
// buttons chosen by ShowMessageBox.
#pragma once

#include "ui/Messages.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPushButton>

class TfrmError : public QDialog {
    Q_OBJECT
public:
    explicit TfrmError(QWidget *parent = nullptr);

    // Lays the window out for a message, a type and a set of buttons.
    void Prepare(const QString &message, MsgDlgType type, MsgDlgButtons buttons);

    static QString CaptionOf(MsgDlgType type);
    // The message as the box lays it out: its line breaks as written, its numbers whole.
    static QString ShownMessage(const QString &message);

    QLabel *lError;
    QWidget *Shape1;
    QWidget *Shape2;
    QLabel *Image = nullptr;
    QCheckBox *chkAll;
    QList<QPushButton *> Buttons;
    QPushButton *DefaultButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;
};
