/*
 * Paints a text label with a frame, layered text effects, a caption that can be turned or set
 * along an arc, and colours for blinking and hovering. Changes that affect the size go through
 * changed(), which fits an auto-sized label to sizeHint() before repainting. Painting strokes the
 * frame, fills what is left unless the label is transparent, and hands over to one of three
 * caption painters according to the rotation. Those painters supply the position and drawLayers()
 * supplies the offsets and colours. Measuring runs the same frame code without a painter, so both
 * agree on the frame's thickness.
 */
#include "controls/RzLabel.h"

#include "controls/RzCommon.h"

#include <QEnterEvent>
#include <QFontDatabase>
#include <QPainter>
#include <cmath>

TRzLabel::TRzLabel(QWidget *parent) : QWidget(parent)
{
    TRzBlinkingControlsList::add(this);
}

TRzLabel::TRzLabel(const QString &caption, QWidget *parent) : TRzLabel(parent)
{
    setText(caption);
}

TRzLabel::~TRzLabel()
{
    // The list holds plain pointers, so the label must leave it here or a later tick would call
    // into a destroyed object.
    TRzBlinkingControlsList::remove(this);
}

void TRzLabel::changed()
{
    if (m_autoSize) {
        const QSize s = sizeHint();
        // A right-aligned label 80 wide at x 100 that now needs 60 moves to x 120, so its right
        // edge stays at 180.
        if (m_alignment & Qt::AlignRight)
            setGeometry(x() + width() - s.width(), y(), s.width(), s.height());  // keeps its right edge
        else
            resize(s);
    }
    update();
}

// Setters whose value enters the measured size call changed(); those that alter only colours or
// the placement inside the label just repaint.
void TRzLabel::setText(const QString &caption) { m_text = caption; changed(); }
void TRzLabel::setAlignment(Qt::Alignment a) { m_alignment = a & Qt::AlignHorizontal_Mask; changed(); }
void TRzLabel::setLayout(TTextLayout l) { m_layout = l; update(); }
void TRzLabel::setWordWrap(bool on) { m_wordWrap = on; changed(); }
void TRzLabel::setShowAccelChar(bool on) { m_showAccel = on; changed(); }
void TRzLabel::setAutoSize(bool on) { m_autoSize = on; changed(); }
void TRzLabel::setTextStyle(TTextStyle s) { m_style = s; changed(); }
void TRzLabel::setLightTextStyle(bool on) { m_light = on; update(); }
void TRzLabel::setHighlightColor(TColor c) { m_highlight = c; update(); }
void TRzLabel::setShadowColor(TColor c) { m_shadow = c; update(); }
void TRzLabel::setShadowDepth(int d) { m_shadowDepth = d; changed(); }
void TRzLabel::setCenterPoint(TCenterPoint c) { m_centerPoint = c; update(); }
void TRzLabel::setBlinkColor(TColor c) { m_blinkColor = c; update(); }
void TRzLabel::setBorderInner(TFrameStyleEx s) { m_inner = s; changed(); }
void TRzLabel::setBorderOuter(TFrameStyleEx s) { m_outer = s; changed(); }
void TRzLabel::setBorderSides(int sides) { m_sides = sides; changed(); }
void TRzLabel::setBorderColor(TColor c) { m_borderColor = c; update(); }
void TRzLabel::setBorderHighlight(TColor c) { m_borderHighlight = c; update(); }
void TRzLabel::setBorderShadow(TColor c) { m_borderShadow = c; update(); }
void TRzLabel::setBorderWidth(int w) { m_borderWidth = w; changed(); }
void TRzLabel::setBevelWidth(int w) { m_bevelWidth = w; changed(); }
void TRzLabel::setFlatColor(TColor c) { m_flatColor = c; update(); }
void TRzLabel::setFlatColorAdjustment(int n) { m_flatAdjustment = n; update(); }
void TRzLabel::setTextMargin(int m) { m_textMargin = m; changed(); }
void TRzLabel::setFlyByColor(TColor c) { m_flyByColor = c; update(); }

void TRzLabel::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TRzLabel::setColor(TColor c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, TColorToQColor(c));
    setPalette(pal);
}

void TRzLabel::setCondenseCaption(TRzCondenseCaption c)
{
    m_condense = c;
    // Condensing fits the caption to the width at hand, while auto-sizing would fit the width to
    // the full caption. Going back to ccNone does not turn auto-sizing on again.
    if (c != ccNone)
        m_autoSize = false;
    changed();
}

// Turning needs a scalable font.
void TRzLabel::ensureScalableFont()
{
    if (!QFontDatabase::isScalable(font().family())) {
        QFont f = font();
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
}

void TRzLabel::setAngle(int degrees)
{
    // The remainder of a negative number is negative or 0 in C++: -90 becomes 270 and 450 becomes
    // 90, while -360 gives 360, which the next step turns into 0.
    m_angle = degrees < 0 ? 360 + degrees % 360 : degrees % 360;
    if (m_angle == 360)
        m_angle = 0;
    if (m_angle != 0) {
        ensureScalableFont();
        // Without a rotation the plain caption painter would run and ignore the angle.
        if (m_rotation == roNone)
            m_rotation = roFlat;
    }
    changed();
}

void TRzLabel::setRotation(TRotation r)
{
    // setAngle(90) may already have switched the rotation to roFlat; returning here keeps a
    // following setRotation(roFlat) from resetting that angle to 0.
    if (r == m_rotation)
        return;
    m_rotation = r;
    if (r == roNone) {
        m_angle = 0;
    } else {
        ensureScalableFont();
        // Going from curved to flat starts again at angle 0, while a switch to curved keeps the
        // angle, which then says where the arc begins.
        if (r == roFlat) {
            m_angle = 0;
            m_centerPoint = cpCenter;
        }
    }
    changed();
}

void TRzLabel::setBlinking(bool on)
{
    m_blinking = on;
    // Clearing the phase makes a label that is switched on again start in its normal colour until
    // the next tick with the phase on.
    if (!on)
        m_blinkOn = false;
    update();
}

// The intervals belong to the shared list, so setting one changes it for all labels. The instance
// is not null here because this label is itself registered.
int TRzLabel::BlinkIntervalOn() const { return TRzBlinkingControlsList::instance()->IntervalOn; }
void TRzLabel::setBlinkIntervalOn(int ms) { TRzBlinkingControlsList::instance()->IntervalOn = ms; }
int TRzLabel::BlinkIntervalOff() const { return TRzBlinkingControlsList::instance()->IntervalOff; }
void TRzLabel::setBlinkIntervalOff(int ms) { TRzBlinkingControlsList::instance()->IntervalOff = ms; }

void TRzLabel::BlinkPhase(bool on)
{
    m_blinkOn = on;
    // repaint() draws at once instead of queueing, so the labels change together within the tick.
    repaint();
}

QColor TRzLabel::CurrentColor() const
{
    // The blink colour wins over the hover colour; in the off phase a hovered label shows its
    // hover colour if that is enabled.
    if (m_blinking && m_blinkOn)
        return TColorToQColor(m_blinkColor);
    if (m_flyByEnabled && m_mouseOver)
        return TColorToQColor(m_flyByColor);
    return palette().color(QPalette::WindowText);
}

void TRzLabel::setFlyByEnabled(bool on)
{
    m_flyByEnabled = on;
    update();
}

void TRzLabel::enterEvent(QEnterEvent *e)
{
    // The pointer is tracked even while the hover colour is off, so enabling it with the pointer
    // inside takes effect at once.
    m_mouseOver = true;
    if (m_flyByEnabled)
        update();
    emit MouseEnter();
    QWidget::enterEvent(e);
}

void TRzLabel::leaveEvent(QEvent *e)
{
    m_mouseOver = false;
    if (m_flyByEnabled)
        update();
    emit MouseLeave();
    QWidget::leaveEvent(e);
}

void TRzLabel::changeEvent(QEvent *e)
{
    // A font that cannot be turned drops the angle, and this must come before changed(), whose
    // measuring depends on the angle.
    if (e->type() == QEvent::FontChange && m_angle != 0 && !QFontDatabase::isScalable(font().family()))
        m_angle = 0;
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange)
        changed();
    QWidget::changeEvent(e);
}

// ---- frame ------------------------------------------------------------------------------

QRect TRzLabel::strokeStyle(QPainter *p, TFrameStyleEx style, QRect r) const
{
    // One line on each chosen side, the left and top in one colour, the right and bottom
    // in another; each line moves the rectangle inward on its side.
    auto bevel = [this, p, &r](const QColor &ul, const QColor &lr) {
        // The last column and row lie inside the rectangle: at x 0 and width 10 the right line is
        // drawn at x 9.
        const int x1 = r.x(), y1 = r.y(), x2 = r.x() + r.width() - 1, y2 = r.y() + r.height() - 1;
        // With a null painter the lines are skipped but the rectangle still shrinks, which is how
        // frameInset() measures the frame.
        if (p) {
            if (m_sides & sdLeft) { p->setPen(ul); p->drawLine(x1, y1, x1, y2); }
            if (m_sides & sdTop) { p->setPen(ul); p->drawLine(x1, y1, x2, y1); }
            if (m_sides & sdRight) { p->setPen(lr); p->drawLine(x2, y1, x2, y2); }
            if (m_sides & sdBottom) { p->setPen(lr); p->drawLine(x1, y2, x2, y2); }
        }
        r.adjust((m_sides & sdLeft) ? 1 : 0, (m_sides & sdTop) ? 1 : 0, (m_sides & sdRight) ? -1 : 0,
                 (m_sides & sdBottom) ? -1 : 0);
    };
    const QColor face = TColorToQColor(clBtnFace), hi = TColorToQColor(clBtnHighlight),
                 sh = TColorToQColor(clBtnShadow), dk = TColorToQColor(cl3DDkShadow),
                 lt = TColorToQColor(cl3DLight), tx = TColorToQColor(clBtnText);
    const QColor flat = ShiftLum(TColorToQColor(m_flatColor), m_flatAdjustment);
    switch (style) {
    case fsNone: break;
    case fsFlat: bevel(flat, flat); break;
    case fsFlatBold: bevel(flat, flat); bevel(flat, flat); break;
    case fsFlatRounded: {
        const QColor parentColor = parentWidget() ? parentWidget()->palette().color(QPalette::Window) : face;
        bevel(parentColor, parentColor);
        // The rectangle is kept before the next line shrinks it, because the corner points are
        // placed relative to the flat line's own outline.
        const QRect inner = r;
        bevel(flat, flat);
        if (p) {  // the corners set one pixel inward
            p->setPen(flat);
            p->drawPoint(inner.x() + 1, inner.y() + 1);
            p->drawPoint(inner.x() + inner.width() - 2, inner.y() + 1);
            p->drawPoint(inner.x() + 1, inner.y() + inner.height() - 2);
            p->drawPoint(inner.x() + inner.width() - 2, inner.y() + inner.height() - 2);
        }
        break;
    }
    // The first colour of a pair goes to the left and top, and the outer line comes first. Shadow
    // there looks sunk and highlight looks raised; groove and bump reverse the pair on the second
    // line.
    case fsGroove: bevel(sh, hi); bevel(hi, sh); break;
    case fsBump: bevel(hi, sh); bevel(sh, hi); break;
    case fsLowered: bevel(sh, hi); bevel(dk, lt); break;
    case fsRaised: bevel(lt, dk); bevel(hi, sh); break;
    case fsButtonDown: bevel(tx, tx); bevel(sh, sh); break;
    case fsButtonUp: bevel(hi, dk); bevel(lt, sh); break;
    case fsStatus:
        for (int i = 0; i < m_bevelWidth; ++i)
            bevel(TColorToQColor(m_borderShadow), TColorToQColor(m_borderHighlight));
        break;
    case fsPopup:
        for (int i = 0; i < m_bevelWidth; ++i)
            bevel(TColorToQColor(m_borderHighlight), TColorToQColor(m_borderShadow));
        break;
    }
    return r;
}

// From the outside in: the outer frame, BorderWidth lines of BorderColor, the inner frame.
QRect TRzLabel::paintFrame(QPainter *p, QRect r) const
{
    r = strokeStyle(p, m_outer, r);
    if (m_borderWidth > 0) {
        if (p)
            p->fillRect(r, TColorToQColor(m_borderColor));
        // The border takes its width from all four sides, whereas the bevel lines follow the
        // chosen sides.
        r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    }
    return strokeStyle(p, m_inner, r);
}

QRect TRzLabel::frameInset(QRect r) const
{
    r = paintFrame(nullptr, r);
    return r.adjusted(m_textMargin, m_textMargin, -m_textMargin, -m_textMargin);
}

// ---- caption ----------------------------------------------------------------------------

int TRzLabel::drawFlags() const
{
    // The text is always aligned to the top because drawStyledCaption() moves the rectangle itself
    // for the vertical layout. sizeHint() measures with the same flags, so wrapping and tabs come
    // out alike.
    int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    flags |= m_showAccel ? Qt::TextShowMnemonic : 0;
    return flags;
}

QString TRzLabel::shownText(const QFontMetrics &fm, int width) const
{
    if (m_condense == ccAtEnd)
        return fm.elidedText(m_text, Qt::ElideRight, width);
    if (m_condense == ccWithinPath)
        return fm.elidedText(m_text, Qt::ElideMiddle, width);
    return m_text;
}

// Layers of the text style, each an offset and a colour; a disabled label is embossed grey.
template <typename DrawAt>
void TRzLabel::drawLayers(DrawAt drawAt, int shadowOffset) const
{
    if (!isEnabled()) {
        drawAt(1, 1, TColorToQColor(clBtnHighlight));
        drawAt(0, 0, TColorToQColor(clBtnShadow));
        return;
    }
    const QColor current = CurrentColor(), hi = TColorToQColor(m_highlight), sh = TColorToQColor(m_shadow);
    // The effect layers are drawn first and the caption last, so it covers them. Raised puts the
    // highlight up and left and the shadow down and right, recessed the other way round; the light
    // style leaves out the shadow.
    switch (m_style) {
    case tsNormal: break;
    case tsRaised:
        if (!m_light)
            drawAt(1, 1, sh);
        drawAt(-1, -1, hi);
        break;
    case tsRecessed:
        drawAt(1, 1, hi);
        if (!m_light)
            drawAt(-1, -1, sh);
        break;
    case tsShadow:
        drawAt(shadowOffset, shadowOffset, sh);
        break;
    }
    drawAt(0, 0, current);
}

void TRzLabel::drawStyledCaption(QPainter *p, const QRect &textRect) const
{
    QRect tr = textRect;
    const QFontMetrics fm(font());
    const int flags = drawFlags();
    const QString text = shownText(fm, tr.width());
    if (m_layout != tlTop) {
        // The height is that of the text as wrapped: 16 in a room of 40 leaves 24, so centred text
        // moves down 12 and bottom text 24.
        const int h = fm.boundingRect(tr, flags, text).height();
        const int free = tr.height() - h;
        tr.translate(0, m_layout == tlCenter ? free / 2 : free);
    }
    // The shadow falls to the right and below, so text at the right or bottom edge moves back by
    // its depth to leave it room.
    if (m_style == tsShadow) {
        if (m_alignment & Qt::AlignRight)
            tr.translate(-m_shadowDepth, 0);
        if (m_layout == tlBottom)
            tr.translate(0, -m_shadowDepth);
    }
    drawLayers(
        [&](int dx, int dy, const QColor &c) {
            p->setPen(c);
            p->drawText(tr.translated(dx, dy), flags, text);
        },
        m_shadowDepth);
}

// Draws the caption as one line, turned counterclockwise about the point px, py. At the four right
// angles that point follows the alignment along the reading direction, so left-aligned text at 90
// degrees starts at the bottom and reads upward. At other angles the text is centred on the label
// and the alignment is ignored.
void TRzLabel::drawTurnedCaption(QPainter *p, const QRect &tr) const
{
    const QFontMetrics fm(font());
    const QString text = m_text;
    const int H = fm.height();
    // The width leaves out '&' because the text is drawn without it below.
    const int W = fm.horizontalAdvance(QString(text).remove(u'&'));
    const int e = m_style == tsShadow ? m_shadowDepth / 2 : 0;
    const double d = H / 4.0;
    const int midX = width() / 2, midY = height() / 2;
    const int left = tr.x(), top = tr.y(), right = tr.x() + tr.width(), bottom = tr.y() + tr.height();
    const bool alignRight = m_alignment & Qt::AlignRight, alignCentre = m_alignment & Qt::AlignHCenter;
    double px = midX, py = midY;
    bool centred = false, baseline = true;
    switch (m_angle) {
    case 0:
        baseline = false;
        centred = alignCentre;
        px = alignCentre ? midX : alignRight ? right - W - 2 * e : left + e;
        py = midY - (H + e) / 2;
        break;
    case 90:
        px = midX + std::lround(d);
        py = alignRight ? top + W + 2 * e : alignCentre ? bottom - (bottom - (W + e)) / 2 : bottom - e;
        break;
    case 180:
        px = alignRight ? left + W + e : alignCentre ? right - (right - (W + e)) / 2 : right - e;
        py = midY - (H + e) / 4;
        break;
    case 270:
        px = midX - std::lround(d);
        py = alignRight ? bottom - W - 2 * e : alignCentre ? (bottom - (W + e)) / 2 : top + e;
        break;
    default: {
        // Moves the baseline a quarter of the line height from the middle, square to the text, so
        // that the letters rather than the baseline sit in the centre. With a height of 16 at 45
        // degrees that is 3 pixels right and 3 down.
        const double a = m_angle * M_PI / 180 + M_PI / 2;
        px = midX - std::lround(std::cos(a) * d);
        py = midY + std::lround(std::sin(a) * d);
        centred = true;
        break;
    }
    }
    p->save();
    p->setClipRect(tr);
    auto drawAt = [&](int dx, int dy, const QColor &c) {
        // Each layer restores the painter, or its shift and turn would add to those of the next.
        p->save();
        p->translate(px + dx, py + dy);
        // QPainter turns clockwise for positive angles, hence the minus sign.
        p->rotate(-m_angle);
        p->setPen(c);
        p->drawText(QPointF(centred ? -W / 2.0 : 0, baseline ? 0 : fm.ascent()), QString(text).remove(u'&'));
        p->restore();
    };
    // Shadow and text move apart by e each, so a depth of 4 puts them at +2 and -2 and the pair
    // stays centred. drawLayers() would move the shadow alone; it still serves the other styles
    // and the disabled look.
    if (m_style == tsShadow && isEnabled()) {
        drawAt(e, e, TColorToQColor(m_shadow));
        drawAt(-e, -e, CurrentColor());
    } else {
        drawLayers(drawAt, m_shadowDepth);
    }
    p->restore();
}

void TRzLabel::drawArcCaption(QPainter *p) const
{
    const int bw = m_borderWidth;
    double cx = width() / 2.0, cy = height() / 2.0;
    switch (m_centerPoint) {
    case cpUpperLeft: cx = bw; cy = bw; break;
    case cpUpperCenter: cy = bw; break;
    case cpUpperRight: cx = width() - bw; cy = bw; break;
    case cpLeftCenter: cx = bw; break;
    case cpCenter: break;
    case cpRightCenter: cx = width() - bw; break;
    case cpLowerLeft: cx = bw; cy = height() - bw; break;
    case cpLowerCenter: cy = height() - bw; break;
    case cpLowerRight: cx = width() - bw; cy = height() - bw; break;
    }
    const bool halfW = m_centerPoint == cpUpperCenter || m_centerPoint == cpLowerCenter || m_centerPoint == cpCenter;
    const bool halfH = m_centerPoint == cpLeftCenter || m_centerPoint == cpRightCenter || m_centerPoint == cpCenter;
    // A centre in the middle of the width leaves half of it as radius, one at a side the whole:
    // 200 wide with a border of 2 gives 96 or 196.
    const double rx = (halfW ? width() / 2.0 : width()) - 2 * bw;
    const double ry = (halfH ? height() / 2.0 : height()) - 2 * bw;
    // The radius is the divisor of the step below.
    if (rx <= 0)
        return;
    const QFontMetrics fm(font());
    const int h = fm.height();
    // An arc length divided by the radius is an angle in radians: a 'w' of 10 pixels at radius 100
    // gives 0.12, about 7 degrees. All characters get this same step, whatever their own width.
    const double step = (fm.horizontalAdvance(u'w') + 2) / rx;
    double theta = m_angle * M_PI / 180;
    for (QChar ch : m_text) {
        // Angle 0 points straight up and positive angles lean left. Taking the line height off the
        // radius keeps the letters, which stand outward from their baseline, within the ellipse.
        const double x = std::round(cx - std::sin(theta) * (rx - h));
        const double y = std::round(cy - std::cos(theta) * (ry - h));
        const double degrees = std::round(theta * 180 / M_PI);
        const double w = fm.horizontalAdvance(ch);
        drawLayers(
            [&](int dx, int dy, const QColor &c) {
                p->save();
                p->translate(x + dx, y + dy);
                p->rotate(-degrees);
                p->setPen(c);
                p->drawText(QPointF(-w / 2, 0), QString(ch));
                p->restore();
            },
            m_shadowDepth);
        // A falling angle runs clockwise, so the text reads from left to right across the top.
        theta -= step;
    }
}

void TRzLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect inner = paintFrame(&p, rect());
    if (!m_transparent)
        p.fillRect(inner, palette().color(QPalette::Window));
    // The arc is laid out from the label's full size and border width, not from the text
    // rectangle.
    if (m_rotation == roCurve) {
        drawArcCaption(&p);
        return;
    }
    // This is the margin that frameInset() also takes off; the two must stay equal for the caption
    // to get the room sizeHint() reckons with.
    const QRect textRect = inner.adjusted(m_textMargin, m_textMargin, -m_textMargin, -m_textMargin);
    // The turned painter ignores word wrap, condensing and vertical layout, even at angle 0.
    if (m_rotation == roFlat)
        drawTurnedCaption(&p, textRect);
    else
        drawStyledCaption(&p, textRect);
}

QSize TRzLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QRect client(0, 0, std::max(width(), 1), std::max(height(), 1));
    const QRect inner = frameInset(client);
    // The frame takes the same number of pixels at any size, so the current one will do for
    // measuring: an outer fsLowered on all sides with a margin of 2 makes 8 each way.
    const int frameW = client.width() - inner.width(), frameH = client.height() - inner.height();
    // Wrapped text is measured in the label's present inner width, so its height depends on that
    // width; other text gets practically unlimited room. A space stands in for an empty caption to
    // keep the height of a line.
    QRect bound = fm.boundingRect(QRect(0, 0, m_wordWrap ? inner.width() : 100000, 100000), drawFlags(),
                                  m_text.isEmpty() ? QStringLiteral(" ") : m_text);
    int w = bound.width(), h = bound.height();
    if (m_rotation == roFlat && m_angle != 0 && m_angle != 180) {
        if (m_style == tsShadow) {
            w += m_shadowDepth / 2;
            h += m_shadowDepth / 2;
        }
        int a = m_angle % 90;
        // 90 and 270 leave a remainder of 0 and would count as not turned; as 90 they swap the
        // sides, so 100 by 20 becomes 20 by 100.
        if (m_angle == 90 || m_angle == 270)
            a += 90;
        const double rad = a * M_PI / 180;
        const double c = std::abs(std::cos(rad)), s = std::abs(std::sin(rad));
        const int tw = int(std::lround(c * w + s * h)), th = int(std::lround(s * w + c * h));
        w = tw;
        h = th;
    } else if (m_style == tsShadow) {
        w += m_shadowDepth;
        h += m_shadowDepth;
    }
    return QSize(w + frameW, h + frameH);
}
