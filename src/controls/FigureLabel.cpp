#include "controls/FigureLabel.h"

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
    // Digits are not equally wide in every font: the widest one stands for all of them.
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    QString text = m_widest;
    for (QChar &c : text)
        if (c.isDigit())
            c = widestDigit;
    // As QLabel counts it: without an indent of its own, a framed label keeps half an "x"
    // on the side it is aligned to.
    int indent = this->indent();
    if (indent < 0)
        indent = frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0;
    const int around = width() - contentsRect().width();
    return fm.horizontalAdvance(text) + 2 * margin() + indent + around;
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
