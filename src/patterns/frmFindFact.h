// Asks for the number of a document to look up. Typing in one of its two boxes (our
// number, the supplier's number) disables the other while it holds text. The document
// windows use only our number: AskNumber sets the dialog up that way and hands back the
// typed number, which the caller looks up with a bound parameter.
#pragma once

#include "forms/BaseForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TfrmFindFact : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmFindFact(QWidget *owner = nullptr);

    QLabel *lTypeFact;
    QLabel *lNoFact;
    QLineEdit *edNoFact;
    QLabel *lNoFactFour;
    QLineEdit *edNoFactFour;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void edNoFactChange();
    void edNoFactFourChange();

    // Only our number: the supplier's box and caption disabled, the number box emptied and
    // its change handler detached.
    void UseNumberOnly();

    // Shows the dialog with `title` and our number only; the number typed, trimmed, when
    // the answer is OK and the number is not blank, else an empty text.
    static QString AskNumber(QWidget *owner, const QString &title);

private:
    // Enables or disables a box with its caption and paints it to match.
    static void EnableBox(QLineEdit *box, QLabel *caption, bool on);
    QMetaObject::Connection m_noFactChange;
};
