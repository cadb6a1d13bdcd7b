/*
 * Converts between blue-green-red colour numbers and Qt colours, and paints input controls. A
 * number whose high byte is FF is looked up in the application palette at each call, so its result
 * follows the desktop; other numbers are split into their three bytes. The two edit colours are
 * shared globals, which a reset function registered here restores.
 */
#include "ui/Colors.h"

#include "kernel/Globals.h"

#include <QComboBox>

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor EditColor = QColor(255, 255, 255);
QColor DisabledEditColor = QColor(0xDF, 0xDF, 0xDF);

namespace {

// Only the initializer's side effect matters. EditColor is read from the palette when the reset
// runs, and falls back to white when there is no application object yet.
[[maybe_unused]] const bool g_resetRegistered = [] {
    AlsoOnResetGlobals([] {
        EditColor = qApp ? QApplication::palette().color(QPalette::Base) : QColor(255, 255, 255);
        DisabledEditColor = QColor(0xDF, 0xDF, 0xDF);
    });
    return true;
}();

// Several indexes share a palette role, so different system colours can come out the same. Indexes
// not listed, such as 25, give the window colour.
QColor systemColor(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 0: case 4: case 15: return pal.color(QPalette::Button);
    case 1: case 12: return pal.color(QPalette::Dark);
    case 2: case 13: return pal.color(QPalette::Highlight);
    case 27: return pal.color(QPalette::Highlight).lighter(160);
    case 3: case 10: case 11: return pal.color(QPalette::Mid);
    case 28: return pal.color(QPalette::Midlight);
    case 5: return pal.color(QPalette::Base);
    case 6: case 21: return pal.color(QPalette::Shadow);
    case 7: case 8: return pal.color(QPalette::Text);
    case 9: case 14: return pal.color(QPalette::HighlightedText);
    case 16: return pal.color(QPalette::Dark);
    case 17: case 19: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 22: return pal.color(QPalette::Midlight);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return pal.color(QPalette::Window);
    }
}

} // namespace

QColor TColorToQColor(TColor color)
{
    // Unsigned, so that the test and the shifts work on plain bits: TColor is signed and system
    // colours are negative. clHighlight is 0xFF00000D, index 13; clSkyBlue, 0xF0CAA6, gives red
    // 166, green 202, blue 240.
    const uint32_t u = uint32_t(color);
    if ((u & 0xFF000000u) == 0xFF000000u)
        return systemColor(int(u & 0xFF));
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor &color)
{
    // Transparency is dropped, and a system colour once resolved comes back as a plain number, no
    // longer tied to the palette.
    return TColor(uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16));
}

void SetControlColor(QWidget *control, const QColor &color)
{
    // Starting from the control's own palette keeps its other roles, such as the text colour.
    QPalette pal = control->palette();
    // A drop-down list that cannot be typed in is drawn as a button.
    const bool dropDownList = qobject_cast<QComboBox *>(control) && !static_cast<QComboBox *>(control)->isEditable();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::Base, color);
        pal.setColor(g, QPalette::Window, color);
        if (dropDownList)
            pal.setColor(g, QPalette::Button, color);
    }
    control->setPalette(pal);
    control->setAutoFillBackground(true);
}
