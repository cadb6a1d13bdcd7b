// How a row of a reference table is deleted, told once and used by its list and its card:
// what refuses the delete (a row that uses it), the questions asked, the statements run.
#pragma once

#include "ui/Messages.h"
#include "kernel/db/RowWrite.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// "Cet élement est déjà utilisé !" + line break + "Suppression impossible."
extern const QString InUseMessage;
extern const QString DeleteQuestion;        // "Etes-vous sûr de vouloir supprimer cet enregistrement ?"
extern const QString DeleteConfirmation;    // "Confirmez la suppression définitive de cet enregistrement ?"

struct DeleteQuestionBox {
    QString text;
    MsgDlgType type = mtConfirmation;
};

struct DeleteRule {
    // A row of usageSql (":ID" the key) refuses the delete with usageMessage.
    QString usageSql;
    // Or, when set, whether anything uses the key (a check of several tables).
    std::function<bool(qint64 id)> inUse;
    QString usageMessage = InUseMessage;
    // The refusal is kept and the message not shown: the delete just does nothing.
    bool refusesSilently = false;
    // Further checks after it, in order: a row of the statement refuses with its message.
    QList<std::pair<QString, QString>> moreUsage;
    // Asked in turn (Yes and No); every answer must be Yes.
    QList<DeleteQuestionBox> questions = {{DeleteQuestion}};
    // Run in order with ":ID" the key (or the statement's one parameter, whatever its
    // name), as one unit: all of it or nothing.
    QStringList statements;
    // The one of them that deletes the row itself (-1: the last): when it finds no row,
    // another station changed or deleted it, and the delete is refused as a whole. It
    // finds the row only while it holds what the window read of it (`asRead` below).
    int rowStatement = -1;
    // Or, when set, what deletes the row in place of the statements, in the same unit,
    // with what the window read of it.
    std::function<void(qint64 id, const RowAsRead &asRead)> remove;
    // The columns a delete from a list compares: those the card's save writes back (its
    // writtenColumns). A list hands over what its row holds of them, so that the row goes
    // only while it is still the one the user sees; the card hands over its own reading.
    QStringList comparedColumns;

    // The refusal's message, empty when nothing uses the row.
    QString UsageMessage(qint64 id) const;
    bool Confirm() const;
    // Runs the statements and commits; false when nothing was stored (the user was told).
    // `asRead`: what the window that deletes the row read of it, when it shows the row.
    bool Delete(qint64 id, const RowAsRead &asRead = {}) const;
};
