// A label of figures (a total, a count, a stock) that no layout lays narrower than the
// widest figure it can be given: it is shown whole, never cut at the left.
#pragma once

#include <QLabel>

class TFigureLabel : public QLabel {
    Q_OBJECT
public:
    // `widest`: the text of the widest figure the label shows, as the program formats it
    // ("-999 999 999 999 999.99"); every digit of it counts as wide as the font's widest.
    explicit TFigureLabel(const QString &widest, QWidget *parent = nullptr);

    QString WidestText() const { return m_widest; }
    void setWidestText(const QString &widest);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The width that shows the widest figure whole: the text, the indent and margins QLabel
    // keeps inside its contents, and the frame and padding around them.
    int widestWidth() const;

    QString m_widest;
};
