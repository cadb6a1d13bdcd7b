/*
 * Carries out the delete of a reference row in three steps that the caller runs in order:
 * UsageMessage, Confirm, then Delete. Delete itself neither looks for uses nor asks.
 */
#include "patterns/DeleteRule.h"

#include "session/DataModule.h"
#include "kernel/db/Query.h"
#include "kernel/db/RowWrite.h"

const QString InUseMessage = QStringLiteral("Cet élement est déjà utilisé !\rSuppression impossible.");
const QString DeleteQuestion = QStringLiteral("Etes-vous sûr de vouloir supprimer cet enregistrement ?");
const QString DeleteConfirmation = QStringLiteral("Confirmez la suppression définitive de cet enregistrement ?");

QString DeleteRule::UsageMessage(qint64 id) const
{
    // When set, this check stands in for usageSql and for moreUsage too, neither of which is then
    // run.
    if (inUse)
        return inUse(id) ? usageMessage : QString();
    const auto used = [id](const QString &sql) {
        Query q(DM->db(), sql);
        q.setParam(QStringLiteral("ID"), id);
        return !q.open().isEmpty();
    };
    if (!usageSql.isEmpty() && used(usageSql))
        return usageMessage;
    for (const auto &[sql, message] : moreUsage)
        if (used(sql))
            return message;
    return {};
}

bool DeleteRule::Confirm() const
{
    for (const DeleteQuestionBox &question : questions)
        if (ShowMessageBox(question.text, question.type, mbYes | mbNo) != mrYes)
            return false;
    return true;
}

bool DeleteRule::Delete(qint64 id, const RowAsRead &asRead) const
{
    // With three statements, -1 gives index 2, the last; a rowStatement of 0 gives the first.
    const int row = rowStatement < 0 ? int(statements.size()) - 1 : rowStatement;
    return DM->WriteAndCommit([&] {
        if (remove) {
            remove(id, asRead);
            return;
        }
        for (int i = 0; i < statements.size(); ++i) {
            Query q(DM->db(), i == row ? statements[i] + asRead.unchanged() : statements[i]);
            // A statement without a parameter named ID receives the key in its first one; with no
            // parameter it runs as it is.
            const QString key = q.hasParam(QStringLiteral("ID")) ? QStringLiteral("ID") : q.paramNames().value(0);
            if (!key.isEmpty())
                q.setParam(key, id);
            if (i == row) {
                // Only this statement carries the comparison with the values read, so only it
                // needs them bound.
                asRead.bind(q);
                ExecOnRow(q);
            } else {
                q.exec();
            }
        }
    });
}
