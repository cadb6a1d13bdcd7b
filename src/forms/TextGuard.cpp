#include "forms/TextGuard.h"
#include "kernel/Later.h"

#include "forms/DateTyping.h"
#include "kernel/CodePage.h"
#include "ui/Messages.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace {

const char *const GuardedProperty = "textGuarded";

// Control characters have no place in a one-line text either.
QString FirstRefused(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20)
            return QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    return CodePage::FirstUnstorable(text);
}

// Told at once, before the refused input is dropped; a refusal met while the message is
// up (the box checked again as the message takes the focus) is not told twice.
// A box checks one edit more than once; the same refusal is told once per edit, the record
// of it cleared as soon as the edit is over.
void Tell(const QString &message)
{
    static bool telling = false;
    static QString told;
    if (telling || message == told)
        return;
    telling = true;
    told = message;
    ShowInfo(message);
    Later::Call(qApp, [] { told.clear(); });
    telling = false;
}

class CodePageValidator : public QValidator {
public:
    CodePageValidator(QLineEdit *box, const QValidator *inner) : QValidator(box), m_box(box), m_inner(inner) {}

    State validate(QString &input, int &pos) const override
    {
        const QString refused = FirstRefused(input);
        if (!refused.isEmpty()) {
            // What the user types or pastes is told; a text the program puts in a box it is
            // not typing in is the program's own business (refused at its save).
            if (m_box && m_box->hasFocus())
                Tell(CodePage::UnstorableMessage(refused));
            return Invalid;
        }
        return m_inner ? m_inner->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QPointer<QLineEdit> m_box;
    QPointer<const QValidator> m_inner;
};

// A box full to its column's length takes no more characters: said, not silent.
class LengthGuard : public QObject {
public:
    static LengthGuard *instance()
    {
        static QPointer<LengthGuard> guard;
        if (!guard)
            guard = new LengthGuard(qApp);
        return guard;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QLineEdit *>(o);
        // A box under a mask (a date) keeps its length whatever is typed.
        if (!box || box->isReadOnly() || box->maxLength() >= 32767 || !box->inputMask().isEmpty())
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        int adding = 0;
        if (ke->matches(QKeySequence::Paste))
            adding = QGuiApplication::clipboard()->text().size();
        else if (!ke->text().isEmpty() && ke->text().at(0).isPrint() && !(ke->modifiers() & Qt::ControlModifier))
            adding = ke->text().size();
        if (adding > 0 && box->text().size() - box->selectedText().size() + adding > box->maxLength())
            Tell(CodePage::TooLongMessage(box->maxLength()));
        return false;  // the box takes what fits, as it always has
    }

private:
    using QObject::QObject;
};

} // namespace

namespace TextGuard {

void Attach(QLineEdit *box)
{
    if (!box || box->property(GuardedProperty).toBool())
        return;
    box->setProperty(GuardedProperty, true);
    if (box->inherits("TNimraNumEdit") || qobject_cast<QAbstractSpinBox *>(box->parentWidget()) || TypesDates(box))
        return;
    box->setValidator(new CodePageValidator(box, box->validator()));
    box->installEventFilter(LengthGuard::instance());
}

void AttachAll(QWidget *window)
{
    if (!window)
        return;
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        Attach(box);
}

} // namespace TextGuard
