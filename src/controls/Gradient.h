// A control that paints its whole area with a colour gradient, used as a background or a
// title band behind labels. It computes a ramp of 256 colours between two end colours,
// lays the ramp out in a small pattern whose shape depends on the style, and stretches
// the pattern over its area.
#pragma once

#include "ui/Colors.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

enum TGradientStyle {
    gsCustom, gsRadialC, gsRadialT, gsRadialB, gsRadialL, gsRadialR, gsRadialTL, gsRadialTR,
    gsRadialBL, gsRadialBR, gsLinearH, gsLinearV, gsReflectedH, gsReflectedV, gsDiagonalLF,
    gsDiagonalLB, gsDiagonalRF, gsDiagonalRB, gsArrowL, gsArrowR, gsArrowU, gsArrowD,
    gsDiamond, gsButterfly
};

// How a control sits in its parent: where it was put, or over the parent's whole area.
enum TAlign { alNone, alClient };

class TGradient : public QWidget {
    Q_OBJECT
public:
    using Ramp = std::array<QRgb, 256>;  // entry 0 at the start of the gradient

    explicit TGradient(QWidget *parent = nullptr);

    TColor ColorBegin() const { return m_begin; }
    TColor ColorEnd() const { return m_end; }
    void setColorBegin(TColor c);  // turns UseSysColors off
    void setColorEnd(TColor c);
    TGradientStyle Style() const { return m_style; }
    void setStyle(TGradientStyle s);
    bool Reverse() const { return m_reverse; }
    void setReverse(bool on);
    int Shift() const { return m_shift; }        // -100..100
    void setShift(int s);
    int Rotation() const { return m_rotation; }  // -100..100
    void setRotation(int r);
    bool UseSysColors() const { return m_useSysColors; }
    void setUseSysColors(bool on);
    TAlign Align() const { return m_align; }
    void setAlign(TAlign a);

    // Fills the pattern for gsCustom.
    std::function<void(TGradient *, const Ramp &, QImage &)> OnCustom;

    // Several changes, one rebuild.
    void BeginUpdate();
    void EndUpdate();

    const Ramp &ramp() const { return m_ramp; }
    const QImage &pattern() const { return m_pattern; }

    // The ramp of two end colours (already swapped for Reverse) with a shift and a rotation.
    static Ramp MakeRamp(QColor c1, QColor c2, int shift, int rotation);
    // The pattern of a style laid out from a ramp (not gsCustom).
    static QImage MakePattern(TGradientStyle style, const Ramp &ramp);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void rebuild();
    void applySysColors();

    TColor m_begin = clWhite;
    TColor m_end = clBtnFace;
    TGradientStyle m_style = gsRadialC;
    bool m_reverse = false;
    int m_shift = 0;
    int m_rotation = 0;
    bool m_useSysColors = false;
    TAlign m_align = alNone;
    int m_updates = 0;
    bool m_pending = false;
    bool m_building = false;
    Ramp m_ramp{};
    QImage m_pattern;
};
