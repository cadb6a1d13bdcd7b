// Shared helpers of the text-effect label: colour shifts in hue, saturation and luminance
// (each on a scale of 0 to 240), and the one blink timer of all blinking labels.
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class TRzLabel;

void RgbToHueSatLum(const QColor &color, int &hue, int &sat, int &lum);
QColor HueSatLumToRgb(int hue, int sat, int lum);
QColor DarkenByLum(const QColor &color, int amount);
QColor LightenByLum(const QColor &color, int amount);
// Lightens for a positive amount, darkens for a negative one.
QColor ShiftLum(const QColor &color, int amount);

// The live labels and their one timer: every blinking label changes colour at the same
// tick. Created with the first label, gone with the last.
class TRzBlinkingControlsList : public QObject {
    Q_OBJECT
public:
    static TRzBlinkingControlsList *instance();  // null while no label exists
    static void add(TRzLabel *label);
    static void remove(TRzLabel *label);

    int IntervalOn = 500;   // milliseconds the blink colour shows
    int IntervalOff = 500;  // milliseconds the font colour shows
    bool phaseOn() const { return m_on; }
    int timerInterval() const { return m_timer.interval(); }  // length of the phase under way
    int count() const { return int(m_labels.size()); }

    // One tick of the timer: the phase flips and every blinking label follows.
    void Tick();

private:
    TRzBlinkingControlsList();
    QList<TRzLabel *> m_labels;
    QTimer m_timer;
    bool m_on = true;
};
