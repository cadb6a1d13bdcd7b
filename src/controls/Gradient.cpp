/*
 * Paints a widget with a two-colour gradient. MakeRamp turns the end colours, shift and rotation
 * into 256 colours, MakePattern lays them out as a small image for the chosen style, and
 * paintEvent stretches that image over the widget. The setters store a value and call rebuild,
 * which makes ramp and image anew, or only notes the need while a BeginUpdate is open. Painting
 * therefore computes no colours, and a resize needs no rebuild.
 */
#include "controls/Gradient.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

// a * b / c rounded to the nearest, halves away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is taken in 64 bits so that it cannot overflow. `c` must be positive: half of it
    // is added to the magnitude before dividing, so -5 * 50 / 100 = -2.5 gives -3.
    const long long p = (long long)a * b;
    const long long q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
    return int(q);
}

int toByte(int v)
{
    return std::clamp(v, 0, 255);
}

} // namespace

TGradient::TGradient(QWidget *parent) : QWidget(parent)
{
    resize(100, 100);
    // The pattern has no transparency and is drawn over the whole rectangle, so Qt need not erase
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    rebuild();
}

TGradient::Ramp TGradient::MakeRamp(QColor c1, QColor c2, int shift, int rotation)
{
    int r1 = c1.red(), g1 = c1.green(), b1 = c1.blue();
    int r2 = c2.red(), g2 = c2.green(), b2 = c2.blue();
    // A positive shift moves the start colour towards the end colour, a negative one the end
    // towards the start. With red going from 0 to 200, shift 50 makes the start 100 and shift -50
    // makes the end 100; at 100 or -100 the ramp is a single colour.
    if (shift > 0) {
        r1 = toByte(r1 + mulDiv(r2 - r1, shift, 100));
        g1 = toByte(g1 + mulDiv(g2 - g1, shift, 100));
        b1 = toByte(b1 + mulDiv(b2 - b1, shift, 100));
    } else if (shift < 0) {
        r2 = toByte(r2 + mulDiv(r2 - r1, shift, 100));
        g2 = toByte(g2 + mulDiv(g2 - g1, shift, 100));
        b2 = toByte(b2 + mulDiv(b2 - b1, shift, 100));
    }
    const int dr = r2 - r1, dg = g2 - g1, db = b2 - b1;
    // Rotation becomes a number of ramp entries: 50 gives 128, so the end colour is reached at
    // entry 127, and -50 gives -128, so the start colour is reached at entry 128.
    const int m = mulDiv(255, rotation, 100);
    Ramp ramp{};
    for (int i = 0; i < 256; ++i) {
        int r, g, b;
        if (m == 0) {
            // Multiplying before dividing matters in whole numbers: i / 255 alone would be 0 up to
            // the last entry.
            r = r1 + i * dr / 255;
            g = g1 + i * dg / 255;
            b = b1 + i * db / 255;
        } else if (m > 0) {
            // Rises to the end colour at entry n, falls back to the start colour at 255.
            const int n = 255 - m;
            // At rotation 100, n is 0 and this branch is never entered, so there is no division by
            // zero; the whole ramp then runs from end colour to start colour.
            if (i < n) {
                r = r1 + i * dr / n;
                g = g1 + i * dg / n;
                b = b1 + i * db / n;
            } else {
                r = r1 + (255 - i) * dr / m;
                g = g1 + (255 - i) * dg / m;
                b = b1 + (255 - i) * db / m;
            }
        } else {
            // Falls to the start colour at entry k, rises back to the end colour.
            const int k = -m;
            // At rotation -100, k is 255 and each entry falls in this branch, which keeps the
            // divisor 255 - k of the other one from being used at 0.
            if (i <= k) {
                r = r2 - i * dr / k;
                g = g2 - i * dg / k;
                b = b2 - i * db / k;
            } else {
                r = r2 - (255 - i) * dr / (255 - k);
                g = g2 - (255 - i) * dg / (255 - k);
                b = b2 - (255 - i) * db / (255 - k);
            }
        }
        ramp[i] = qRgb(toByte(r), toByte(g), toByte(b));
    }
    return ramp;
}

QImage TGradient::MakePattern(TGradientStyle style, const Ramp &ramp)
{
    auto at = [&ramp](int k) { return ramp[std::clamp(k, 0, 255)]; };
    // Each pixel takes the ramp entry given by its rounded distance from the centre. The side of
    // 181 fits the ramp: the far corner, at 180 and 180, lies 254.6 away and so gets entry 255.
    auto radial = [&](int w, int h, auto dxOf, auto dyOf) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            const int dy = dyOf(y);
            for (int x = 0; x < w; ++x) {
                const int dx = dxOf(x);
                line[x] = at(int(std::lround(std::sqrt(double(dx * dx + dy * dy)))));
            }
        }
        return img;
    };
    auto fill = [&](int w, int h, auto pixel) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = at(pixel(x, y));
        }
        return img;
    };
    // Gives 0 at both 180 and 181 and 180 at both 0 and 361, so the two halves of a 362-pixel side
    // mirror each other.
    const auto centred = [](int v) { return v <= 180 ? 180 - v : v - 181; };
    const auto fromLow = [](int v) { return v; };
    const auto fromHigh = [](int v) { return 180 - v; };

    switch (style) {
    case gsRadialC: return radial(362, 362, centred, centred);
    case gsRadialT: return radial(362, 181, centred, fromLow);
    case gsRadialB: return radial(362, 181, centred, fromHigh);
    case gsRadialL: return radial(181, 362, fromLow, centred);
    case gsRadialR: return radial(181, 362, fromHigh, centred);
    case gsRadialTL: return radial(181, 181, fromLow, fromLow);
    case gsRadialTR: return radial(181, 181, fromHigh, fromLow);
    case gsRadialBL: return radial(181, 181, fromLow, fromHigh);
    case gsRadialBR: return radial(181, 181, fromHigh, fromHigh);
    // One row is enough where the colour changes along x only; paintEvent stretches it to the full
    // height.
    case gsLinearH: return fill(256, 1, [](int x, int) { return x; });
    case gsLinearV: return fill(1, 256, [](int, int y) { return y; });
    // The start colour in the middle, the end colour at both edges.
    case gsReflectedH: return fill(1, 512, [](int, int y) { return 255 - (y < 256 ? y : 511 - y); });
    case gsReflectedV: return fill(512, 1, [](int x, int) { return 255 - (x < 256 ? x : 511 - x); });
    // The size makes the sum x + y run exactly from 0 to 127 + 128 = 255, so the ramp is used
    // whole without clamping.
    case gsDiagonalLF: return fill(128, 129, [](int x, int y) { return x + y; });
    case gsDiagonalLB: return fill(128, 129, [](int x, int y) { return (127 - x) + y; });
    case gsDiagonalRF:
        // Entry 0 lies on the diagonal x + y = 255, and both the top left and bottom right corners
        // get 255.
        return fill(256, 256, [](int x, int y) { return x + y <= 254 ? 255 - (x + y) : x + y - 255; });
    case gsDiagonalRB:
        return fill(256, 256, [](int x, int y) {
            const int mx = 255 - x;
            return mx + y <= 254 ? 255 - (mx + y) : mx + y - 255;
        });
    // Entry 0 is in the middle of the right side and 255 in the two left corners. The three other
    // arrows are this figure mirrored or with x and y exchanged.
    case gsArrowL: return fill(129, 256, [](int x, int y) { return y < 128 ? 255 - y - x : y - x; });
    case gsArrowR:
        return fill(129, 256, [](int x, int y) {
            const int mx = 128 - x;
            return y < 128 ? 255 - y - mx : y - mx;
        });
    case gsArrowU: return fill(256, 129, [](int x, int y) { return x < 128 ? 255 - y - x : x - y; });
    case gsArrowD:
        return fill(256, 129, [](int x, int y) {
            const int my = 128 - y;
            return x < 128 ? 255 - my - x : x - my;
        });
    case gsDiamond:
        // The entry grows with the sum of the horizontal and vertical distances from the centre: 1
        // at the four middle pixels, 255 in the corners.
        return fill(256, 256, [](int x, int y) {
            if (y < 128)
                return x < 128 ? 255 - y - x : x - y;
            return x < 128 ? y - x : x + y - 255;
        });
    case gsButterfly:
        // Entries are lowest halfway down the left and right sides, highest in the middle of the
        // top and bottom, and about 128 at the centre and in the corners.
        return fill(256, 256, [](int x, int y) {
            if (y < 128)
                return x < 128 ? x - y + 128 : 383 - y - x;
            return x < 128 ? x + y - 128 : y - x + 128;
        });
    // This style has no pattern here and gives a null image; rebuild handles it before calling.
    case gsCustom: break;
    }
    return QImage();
}

void TGradient::rebuild()
{
    if (m_updates > 0) {
        m_pending = true;
        return;
    }
    m_pending = false;
    QColor c1 = TColorToQColor(m_begin), c2 = TColorToQColor(m_end);
    // Swapped before the ramp is made, so shift and rotation act on the reversed pair.
    if (m_reverse)
        std::swap(c1, c2);
    // Keeps paintEvent from drawing a half-made pattern should a paint arrive while OnCustom runs.
    m_building = true;
    m_ramp = MakeRamp(c1, c2, m_shift, m_rotation);
    if (m_style == gsCustom) {
        if (OnCustom) {
            m_pattern = QImage(2, 2, QImage::Format_RGB32);
            OnCustom(this, m_ramp, m_pattern);
        } else {
            // Without a handler the custom style shows four plain quarters, the end colours
            // crosswise, with neither shift nor rotation applied.
            m_pattern = QImage(2, 2, QImage::Format_RGB32);
            m_pattern.setPixel(0, 0, c1.rgb());
            m_pattern.setPixel(1, 1, c1.rgb());
            m_pattern.setPixel(0, 1, c2.rgb());
            m_pattern.setPixel(1, 0, c2.rgb());
        }
    } else {
        m_pattern = MakePattern(m_style, m_ramp);
    }
    m_building = false;
    update();
}

void TGradient::BeginUpdate()
{
    ++m_updates;
}

void TGradient::EndUpdate()
{
    // Only the outermost EndUpdate rebuilds, once for all the changes and not at all if there were
    // none. A call without its BeginUpdate is ignored, so the count never goes below zero.
    if (m_updates > 0 && --m_updates == 0 && m_pending)
        rebuild();
}

void TGradient::setColorBegin(TColor c)
{
    // Done before the comparison, so that setting even the present colour stops the widget from
    // following the system colours.
    m_useSysColors = false;
    if (c == m_begin)
        return;
    m_begin = c;
    rebuild();
}

void TGradient::setColorEnd(TColor c)
{
    m_useSysColors = false;
    if (c == m_end)
        return;
    m_end = c;
    rebuild();
}

void TGradient::setStyle(TGradientStyle s)
{
    if (s == m_style)
        return;
    m_style = s;
    rebuild();
}

void TGradient::setReverse(bool on)
{
    if (on == m_reverse)
        return;
    m_reverse = on;
    rebuild();
}

void TGradient::setShift(int s)
{
    // Clamped before the comparison, so 150 counts as 100 and causes no rebuild when the shift is
    // already 100.
    s = std::clamp(s, -100, 100);
    if (s == m_shift)
        return;
    m_shift = s;
    rebuild();
}

void TGradient::setRotation(int r)
{
    r = std::clamp(r, -100, 100);
    if (r == m_rotation)
        return;
    m_rotation = r;
    rebuild();
}

void TGradient::setUseSysColors(bool on)
{
    // Turning it off keeps the colours shown; they just stop being set again when the palette
    // changes.
    m_useSysColors = on;
    if (on)
        applySysColors();
}

void TGradient::applySysColors()
{
    BeginUpdate();
    m_begin = clActiveCaption;
    m_end = clGradientActiveCaption;
    // The fields are written directly because the colour setters would switch m_useSysColors off.
    // The rebuild is forced because the same two constants are stored each time, while the colours
    // they stand for may have changed.
    m_pending = true;
    EndUpdate();
}

void TGradient::changeEvent(QEvent *e)
{
    if (m_useSysColors && (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange))
        applySysColors();
    else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange)
        rebuild();  // system colours among the end colours follow the palette
    QWidget::changeEvent(e);
}

void TGradient::setAlign(TAlign a)
{
    if (a == m_align)
        return;
    m_align = a;
    // Without a parent the value is only recorded. Leaving alClient stops the tracking but keeps
    // the last geometry.
    if (QWidget *p = parentWidget()) {
        if (a == alClient) {
            p->installEventFilter(this);
            setGeometry(p->rect());
        } else {
            p->removeEventFilter(this);
        }
    }
}

bool TGradient::eventFilter(QObject *o, QEvent *e)
{
    if (m_align == alClient && o == parentWidget() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base result lets the event go on, so the parent still handles its own resize.
    return QWidget::eventFilter(o, e);
}

void TGradient::paintEvent(QPaintEvent *)
{
    if (m_building || m_pattern.isNull())
        return;
    QPainter p(this);
    // Without smoothing each pattern pixel keeps its exact ramp colour when stretched; the 2 by 2
    // custom pattern would otherwise blur.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(rect(), m_pattern);
}
