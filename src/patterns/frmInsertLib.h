// The free-text line of a document: a text of at most 100 characters written as a line of
// its own ("2" in CTL), inserted at a line number (the lines from there on move down by
// one) or replacing the text of an existing text line. It writes and commits itself, and
// refreshes the caller's lines.
#pragma once

#include "forms/BaseForm.h"
#include "rules/Documents.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class DataSetModel;

class TfrmInsertLib : public TBaseForm {
    Q_OBJECT
public:
    explicit TfrmInsertLib(QWidget *owner = nullptr);

    QString EditMode = QStringLiteral("I");   // "I" a new line at LineNum; else the text of LineNum
    qint64 IdArt = -1;
    qint64 IdFact = 0;
    int LineNum = 0;
    DocumentKind Kind = DocumentKind::SalesInvoice;
    DataSetModel *LinesDataset = nullptr;     // refreshed after the write

    QLabel *lLib;
    QPlainTextEdit *mmLib;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    void FormShow();
    void btnOkClick();

    static constexpr int TextLength = 100;
    static const QString NoTextLinesMessage;


private:
    bool Write(const QString &text);
};
