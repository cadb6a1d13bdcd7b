#include "ui/WindowLook.h"

#include "kernel/Globals.h"
#include "kernel/IniFile.h"
#include "ui/Colors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

// The place kept is the client area's, on saving and on restoring alike: the frame around
// it is the window manager's, unknown until the window is on screen, and mixing the two
// moved a window by its title bar at every opening.
void SaveFormPosition(QWidget *window)
{
    IniFile ini(IniFileName);
    const QString section = window->objectName();
    const QRect place = window->geometry();
    ini.writeInteger(section, QStringLiteral("TOP"), place.y());
    ini.writeInteger(section, QStringLiteral("LEFT"), place.x());
    ini.writeInteger(section, QStringLiteral("WIDTH"), place.width());
    ini.writeInteger(section, QStringLiteral("HEIGHT"), place.height());
}

void RestoreFormPosition(QWidget *window)
{
    IniFile ini(IniFileName);
    const QString section = window->objectName();
    QRect place = window->geometry();
    // Nothing kept yet: the window opens where it would (a dialog centred), not at the
    // screen's corner.
    const bool kept = !ini.readString(section, QStringLiteral("TOP")).isEmpty()
                      && !ini.readString(section, QStringLiteral("LEFT")).isEmpty();
    if (kept)
        place.moveTopLeft(QPoint(ini.readInteger(section, QStringLiteral("LEFT"), place.x()),
                                 ini.readInteger(section, QStringLiteral("TOP"), place.y())));
    // A fixed-size dialog keeps its size; other windows get theirs back.
    const bool fixedSize = window->minimumSize() == window->maximumSize();
    if (!fixedSize)
        place.setSize(QSize(ini.readInteger(section, QStringLiteral("WIDTH"), place.width()),
                            ini.readInteger(section, QStringLiteral("HEIGHT"), place.height())));
    if (kept)
        window->setGeometry(place);
    else if (place.size() != window->size())
        window->resize(place.size());
}

// A record panel is disabled to lock its input, not to grey its contents out: the values
// and captions of a card being browsed must stay readable. Only a control disabled on its
// own keeps the greyed text.
static void KeepTextReadableWhenLocked(QWidget *w)
{
    const QPalette app = QApplication::palette(w);
    QPalette pal = w->palette();
    const bool ownDisabled = w->testAttribute(Qt::WA_ForceDisabled);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role,
                     app.color(ownDisabled ? QPalette::Disabled : QPalette::Active, role));
    w->setPalette(pal);
}

void ColorEditControls(QWidget *panel, bool enabled)
{
    const auto children = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children) {
        if (qobject_cast<QLabel *>(w)) {
            KeepTextReadableWhenLocked(w);
            continue;
        }
        const bool isEdit = qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w)
                            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QComboBox *>(w)
                            || qobject_cast<QAbstractSpinBox *>(w);
        if (!isEdit)
            continue;
        SetControlColor(w, (enabled && w->isEnabled()) ? EditColor : DisabledEditColor);
        KeepTextReadableWhenLocked(w);
    }
}

QSize AverageCharSize(const QFontMetrics &fm)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return QSize(fm.horizontalAdvance(letters) / 52, fm.height());
}
