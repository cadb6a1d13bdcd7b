// The label with a raised, recessed or shadowed caption, a caption turned by an angle or
// laid on an arc, an optional frame, and a caption that can blink (all blinking labels
// share one timer).
#pragma once

#include "ui/Colors.h"

#include <QWidget>

// Declares a caption widget that paints itself, with the enumerations that choose its text style,
// rotation, frame and shortening. Callers configure it through setters, and the inline getters
// hand back the private fields as they stand. The helpers from paintFrame to drawArcCaption are
// const, so painting through them cannot change that state. Changing conditions come in by two
// roads, the pointer through enterEvent and leaveEvent and the blink phase through BlinkPhase, and
// CurrentColor gives the caption colour that results.
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };
enum TRotation { roNone, roFlat, roCurve };
// The values run row by row from the top left, so value / 3 is the row and value % 3 the column:
// cpRightCenter is 5, hence row 1, column 2. Reordering them breaks that relation.
enum TCenterPoint {
    cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter, cpLowerLeft,
    cpLowerCenter, cpLowerRight
};
enum TRzCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
enum TFrameStyleEx {
    fsNone, fsFlat, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp, fsStatus, fsPopup,
    fsFlatBold, fsFlatRounded
};
// Vertical placement only; the horizontal part is kept apart, in m_alignment.
enum TTextLayout { tlTop, tlCenter, tlBottom };
// Each side has its own bit, so sides combine with |: sdLeft | sdRight is 5. A new value would
// need the next free bit, 16.
enum TSide { sdLeft = 1, sdTop = 2, sdRight = 4, sdBottom = 8 };
// 1 + 2 + 4 + 8 = 15. Combining TSide values gives an int, not a TSide, which is why
// setBorderSides and m_sides use int.
inline constexpr int sdAllSides = sdLeft | sdTop | sdRight | sdBottom;

// Derives from QWidget rather than QLabel, so text, alignment and word wrap are not inherited: the
// class keeps them in its own fields and has to paint them in paintEvent.
class TRzLabel : public QWidget {
    Q_OBJECT
public:
    explicit TRzLabel(QWidget *parent = nullptr);
    explicit TRzLabel(const QString &caption, QWidget *parent = nullptr);
    ~TRzLabel() override;

    QString text() const { return m_text; }
    void setText(const QString &caption);

    Qt::Alignment alignment() const { return m_alignment; }  // horizontal part
    void setAlignment(Qt::Alignment a);
    TTextLayout Layout() const { return m_layout; }
    void setLayout(TTextLayout l);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    bool ShowAccelChar() const { return m_showAccel; }
    void setShowAccelChar(bool on);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    // The fill colour when not transparent; by default the parent's.
    void setColor(TColor c);

    TTextStyle TextStyle() const { return m_style; }
    void setTextStyle(TTextStyle s);
    bool LightTextStyle() const { return m_light; }
    void setLightTextStyle(bool on);
    TColor HighlightColor() const { return m_highlight; }
    void setHighlightColor(TColor c);
    TColor ShadowColor() const { return m_shadow; }
    void setShadowColor(TColor c);
    int ShadowDepth() const { return m_shadowDepth; }
    void setShadowDepth(int d);

    int Angle() const { return m_angle; }  // 0..359
    void setAngle(int degrees);
    TRotation Rotation() const { return m_rotation; }
    void setRotation(TRotation r);
    TCenterPoint CenterPoint() const { return m_centerPoint; }
    void setCenterPoint(TCenterPoint c);

    bool Blinking() const { return m_blinking; }
    void setBlinking(bool on);
    TColor BlinkColor() const { return m_blinkColor; }
    void setBlinkColor(TColor c);
    // Shared by all labels: the last one set holds for all.
    int BlinkIntervalOn() const;
    void setBlinkIntervalOn(int ms);
    int BlinkIntervalOff() const;
    void setBlinkIntervalOff(int ms);
    // The colour the caption is drawn in now (font colour, blink colour or fly-by colour).
    QColor CurrentColor() const;
    // Called by the shared blink timer.
    void BlinkPhase(bool on);

    TFrameStyleEx BorderInner() const { return m_inner; }
    void setBorderInner(TFrameStyleEx s);
    TFrameStyleEx BorderOuter() const { return m_outer; }
    void setBorderOuter(TFrameStyleEx s);
    void setBorderSides(int sides);
    void setBorderColor(TColor c);
    void setBorderHighlight(TColor c);
    void setBorderShadow(TColor c);
    void setBorderWidth(int w);
    void setBevelWidth(int w);
    void setFlatColor(TColor c);
    void setFlatColorAdjustment(int n);
    void setTextMargin(int m);
    void setCondenseCaption(TRzCondenseCaption c);

    bool FlyByEnabled() const { return m_flyByEnabled; }
    void setFlyByEnabled(bool on);
    void setFlyByColor(TColor c);

    QSize sizeHint() const override;

signals:
    void MouseEnter();
    void MouseLeave();

protected:
    void paintEvent(QPaintEvent *) override;
    void changeEvent(QEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void changed();
    void ensureScalableFont();
    QRect paintFrame(QPainter *p, QRect r) const;
    QRect strokeStyle(QPainter *p, TFrameStyleEx style, QRect r) const;
    // Takes no painter, unlike paintFrame, so it can be asked for a rectangle outside a paint
    // event.
    QRect frameInset(QRect r) const;
    int drawFlags() const;
    QString shownText(const QFontMetrics &fm, int width) const;
    // DrawAt is deduced from the callable passed in. The body is not in the class, so it must be
    // visible in any source file that calls this, or the link fails.
    template <typename DrawAt>
    void drawLayers(DrawAt drawAt, int shadowOffset) const;
    void drawStyledCaption(QPainter *p, const QRect &textRect) const;
    void drawTurnedCaption(QPainter *p, const QRect &textRect) const;
    void drawArcCaption(QPainter *p) const;

    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    TTextLayout m_layout = tlTop;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_showAccel = true;
    bool m_autoSize = false;
    TTextStyle m_style = tsNormal;
    bool m_light = false;
    TColor m_highlight = clBtnHighlight;
    TColor m_shadow = clBtnShadow;
    int m_shadowDepth = 2;
    int m_angle = 0;
    TRotation m_rotation = roNone;
    TCenterPoint m_centerPoint = cpCenter;
    bool m_blinking = false;
    TColor m_blinkColor = clHighlight;
    // Changing state, apart from m_blinking, which says whether blinking is switched on at all; it
    // has no public getter.
    bool m_blinkOn = false;
    // Both frames start as fsNone and the border width as 0, while sides, colours and bevel width
    // already hold values, so choosing a style is enough to start from.
    TFrameStyleEx m_inner = fsNone;
    TFrameStyleEx m_outer = fsNone;
    // A set of TSide bits, all four at first (15); without sdTop it would be 13.
    int m_sides = sdAllSides;
    TColor m_borderColor = clBtnFace;
    TColor m_borderHighlight = clBtnHighlight;
    TColor m_borderShadow = clBtnShadow;
    int m_borderWidth = 0;
    int m_bevelWidth = 1;
    TColor m_flatColor = clBtnShadow;
    int m_flatAdjustment = 30;
    int m_textMargin = 0;
    TRzCondenseCaption m_condense = ccNone;
    bool m_flyByEnabled = false;
    TColor m_flyByColor = clHighlight;
    bool m_mouseOver = false;
};
