/*
 * Keeps one label per given width, in order, so a position in the widths is also the number used
 * to set or read that panel's text.
 */
#include "forms/StatusPanels.h"

TStatusPanels::TStatusPanels(QWidget *parent, const QList<int> &widths) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    for (int i = 0; i < widths.size(); ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("stPanel%1").arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(widths[i]);
        // With widths 100, 80, 60 the stretch factors are 0, 0, 1; the widths themselves are only
        // minimums.
        addWidget(label, i == widths.size() - 1 ? 1 : 0);
        m_panels << label;
    }
}

void TStatusPanels::setPanel(int index, const QString &text)
{
    // An index outside the list yields a null pointer, so the text is dropped.
    if (QLabel *label = m_panels.value(index))
        label->setText(text);
}

QString TStatusPanels::panelText(int index) const
{
    const QLabel *label = m_panels.value(index);
    return label ? label->text() : QString();
}
