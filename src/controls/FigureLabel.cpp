#include "controls/FigureLabel.h"
#include "ui/FigureColumns.h"

#include <QFontMetrics>
#include <algorithm>

TFigureLabel::TFigureLabel(const QString &widest, QWidget *parent) : QLabel(parent), m_widest(widest)
{
}

void TFigureLabel::setWidestText(const QString &widest)
{
    m_widest = widest;
    updateGeometry();
}

int TFigureLabel::widestWidth() const
{
    const QFontMetrics fm = fontMetrics();
    // As QLabel counts it: without an indent of its own, a framed label keeps half an "x"
    // on the side it is aligned to.
    int indent = this->indent();
    if (indent < 0)
        indent = frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
    const int around = width() - contentsRect().width();
    return FigureAdvance(fm, m_widest) + 2 * margin() + indent + around;
}

QSize TFigureLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    hint.setWidth(std::max(hint.width(), widestWidth()));
    return hint;
}

QSize TFigureLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(std::max(hint.width(), widestWidth()));
    return hint;
}
