/*
 * Tries a fixed list of calculator programs in order and leaves the first one that starts running
 * on its own.
 */
#include "platform/Calculator.h"

#include <QProcess>
#include <QStandardPaths>

namespace Calculator {

QStringList Candidates()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-qt"), QStringLiteral("qalculate-gtk"), QStringLiteral("galculator"),
            QStringLiteral("speedcrunch"), QStringLiteral("xcalc")};
}

bool StartDetached()
{
    for (const QString &name : Candidates()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            continue;
        // A program that is found but fails to start does not end the search; the next name is
        // tried.
        if (QProcess::startDetached(program, {}))
            return true;
    }
    return false;
}

} // namespace Calculator
