// The status bar of the working windows: a row of sunken text panels addressed by number
// (panel 0 the user name, then what each window puts there).
#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

class TStatusPanels : public QStatusBar {
    Q_OBJECT
public:
    // `widths` gives the panels' widths; the last one takes what width is left.
    TStatusPanels(QWidget *parent, const QList<int> &widths);

    void setPanel(int index, const QString &text);
    QString panelText(int index) const;
    QLabel *panel(int index) const { return m_panels.value(index); }
    int panelCount() const { return int(m_panels.size()); }

private:
    QList<QLabel *> m_panels;
};
