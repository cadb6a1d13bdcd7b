/*
 * Shifts a colour's luminance by converting it to hue, saturation and luminance and back, and runs
 * the blink timer that the labels share. The list object exists from the first add() to the
 * remove() that empties it. Each tick flips the phase and hands it to the labels that are
 * blinking.
 */
#include "controls/RzCommon.h"

#include "controls/RzLabel.h"

#include <cmath>

namespace {
TRzBlinkingControlsList *g_blinkList = nullptr;
}

void RgbToHueSatLum(const QColor &color, int &hue, int &sat, int &lum)
{
    const double r = color.red() / 255.0, g = color.green() / 255.0, b = color.blue() / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    double h = 0, s = 0;
    // A grey has no spread between its components, so hue and saturation stay 0 and the divisions
    // are skipped.
    if (mx != mn) {
        s = l < 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / (mx - mn);
        else if (g == mx)
            h = 2 + (b - r) / (mx - mn);
        else
            h = 4 + (r - g) / (mx - mn);
        h /= 6;
        // Reds that lean to blue come out negative and wrap round: 255, 0, 128 gives -0.084, then
        // 0.916, which is hue 220.
        if (h < 0)
            h += 1;
    }
    hue = int(std::lround(h * 240));
    sat = int(std::lround(s * 240));
    lum = int(std::lround(l * 240));
}

QColor HueSatLumToRgb(int hue, int sat, int lum)
{
    const double l = lum / 240.0, s = sat / 240.0, h = hue / 239.0;
    const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
    // Black returns here because v is a divisor below.
    if (v <= 0)
        return QColor(0, 0, 0);
    // v is the largest component and m the smallest, with l halfway between them.
    const double m = 2 * l - v;
    const int sector = int(h * 6);
    const double f = h * 6 - sector;
    const double t = v * ((v - m) / v) * f;
    const double m1 = m + t, m2 = v - t;
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = v; g = m1; b = m; break;
    case 1: r = m2; g = v; b = m; break;
    case 2: r = m; g = v; b = m1; break;
    case 3: r = m; g = m2; b = v; break;
    case 4: r = m1; g = m; b = v; break;
    default: r = v; g = m; b = m2; break;
    }
    auto byte = [](double c) { return int(std::lround(std::min(c, 1.0) * 255)); };
    return QColor(byte(r), byte(g), byte(b));
}

QColor DarkenByLum(const QColor &color, int amount)
{
    int h, s, l;
    RgbToHueSatLum(color, h, s, l);
    return HueSatLumToRgb(h, s, std::max(l - amount, 0));
}

QColor LightenByLum(const QColor &color, int amount)
{
    int h, s, l;
    RgbToHueSatLum(color, h, s, l);
    return HueSatLumToRgb(h, s, std::min(l + amount, 255));
}

QColor ShiftLum(const QColor &color, int amount)
{
    if (amount > 0)
        return LightenByLum(color, amount);
    if (amount < 0)
        return DarkenByLum(color, -amount);
    return color;
}

TRzBlinkingControlsList::TRzBlinkingControlsList()
{
    m_timer.setInterval(IntervalOff);
    connect(&m_timer, &QTimer::timeout, this, &TRzBlinkingControlsList::Tick);
    m_timer.start();
}

TRzBlinkingControlsList *TRzBlinkingControlsList::instance()
{
    return g_blinkList;
}

void TRzBlinkingControlsList::add(TRzLabel *label)
{
    if (!g_blinkList)
        g_blinkList = new TRzBlinkingControlsList;
    g_blinkList->m_labels.append(label);
}

void TRzBlinkingControlsList::remove(TRzLabel *label)
{
    if (!g_blinkList)
        return;
    g_blinkList->m_labels.removeAll(label);
    // Intervals set on the list go with it; the next label starts again from the defaults.
    if (g_blinkList->m_labels.isEmpty()) {
        delete g_blinkList;
        g_blinkList = nullptr;
    }
}

void TRzBlinkingControlsList::Tick()
{
    m_on = !m_on;
    // Setting the interval restarts the running timer, so a changed IntervalOn or IntervalOff
    // counts from the next phase of its kind.
    m_timer.setInterval(m_on ? IntervalOn : IntervalOff);
    for (TRzLabel *label : m_labels)
        if (label->Blinking())
            label->BlinkPhase(m_on);
}
