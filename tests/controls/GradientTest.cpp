// The gradient fill: its colour ramp figured by hand and the pixels of rendered gradients.
#include "controls/Gradient.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

QImage render(TGradient &g)
{
    return g.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Colours are equal within a few ramp steps: stretching the pattern samples its nearest
// pixel, which may lie a few entries from the one under the point.
::testing::AssertionResult near(QRgb got, QColor want, int steps = 3)
{
    const QColor g(got);
    if (std::abs(g.red() - want.red()) <= steps && std::abs(g.green() - want.green()) <= steps
        && std::abs(g.blue() - want.blue()) <= steps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << g.name().toStdString() << " want " << want.name().toStdString();
}

const QColor Red(255, 0, 0), White(255, 255, 255);

TEST(Gradient, RampFromRedToWhite)
{
    const TGradient::Ramp r = TGradient::MakeRamp(Red, White, 0, 0);
    EXPECT_EQ(r[0], qRgb(255, 0, 0));
    EXPECT_EQ(r[100], qRgb(255, 100, 100));
    EXPECT_EQ(r[255], qRgb(255, 255, 255));
    // Azure 16744448 to black: 128 * 51 / 255 = 25.6, kept as 25 (integer division).
    const TGradient::Ramp a = TGradient::MakeRamp(TColorToQColor(16744448), QColor(0, 0, 0), 0, 0);
    EXPECT_EQ(a[51], qRgb(0, 128 - 25, 255 - 51));
}

TEST(Gradient, ShiftMovesOneEnd)
{
    const TGradient::Ramp toEnd = TGradient::MakeRamp(Red, White, 100, 0);
    const TGradient::Ramp toBegin = TGradient::MakeRamp(Red, White, -100, 0);
    for (int i = 0; i < 256; i += 51) {
        EXPECT_EQ(toEnd[i], White.rgb()) << i;
        EXPECT_EQ(toBegin[i], Red.rgb()) << i;
    }
    // Shift 50: the start colour moves halfway (255 * 50 / 100 = 127.5, rounded to 128).
    EXPECT_EQ(TGradient::MakeRamp(Red, White, 50, 0)[0], qRgb(255, 128, 128));
}

TEST(Gradient, RotationFoldsTheRamp)
{
    // Rotation 50: m = 128, the end colour at entry 127, back to the start at 255.
    const TGradient::Ramp r = TGradient::MakeRamp(Red, White, 0, 50);
    EXPECT_EQ(r[0], Red.rgb());
    EXPECT_EQ(r[127], White.rgb());
    EXPECT_EQ(r[255], Red.rgb());
    EXPECT_EQ(r[63], qRgb(255, 63 * 255 / 127, 63 * 255 / 127));
    // Rotation -50: the start colour at entry 128, the end colour at both ends.
    const TGradient::Ramp n = TGradient::MakeRamp(Red, White, 0, -50);
    EXPECT_EQ(n[0], White.rgb());
    EXPECT_EQ(n[128], Red.rgb());
    EXPECT_EQ(n[255], White.rgb());
}

TEST(Gradient, ReflectedVerticalBand)
{
    TGradient g;
    g.resize(200, 20);
    g.setStyle(gsReflectedV);
    g.setColorBegin(clRed);
    g.setColorEnd(clWhite);
    QImage img = render(g);
    EXPECT_TRUE(near(img.pixel(0, 10), White));
    EXPECT_TRUE(near(img.pixel(199, 10), White));
    EXPECT_TRUE(near(img.pixel(100, 10), Red));
    // Halfway between the middle and an edge, halfway between the colours.
    EXPECT_NEAR(QColor(img.pixel(50, 10)).green(), 128, 4);
    EXPECT_EQ(img.pixel(50, 0), img.pixel(50, 19));  // the same on every row

    g.setReverse(true);
    img = render(g);
    EXPECT_TRUE(near(img.pixel(0, 10), Red));
    EXPECT_TRUE(near(img.pixel(199, 10), Red));
    EXPECT_TRUE(near(img.pixel(100, 10), White));
}

TEST(Gradient, ReflectedHorizontalBand)
{
    TGradient g;
    g.resize(20, 100);
    g.setStyle(gsReflectedH);
    g.setColorBegin(clRed);
    g.setColorEnd(clBlack);
    const QImage img = render(g);
    EXPECT_TRUE(near(img.pixel(10, 0), QColor(0, 0, 0)));
    EXPECT_TRUE(near(img.pixel(10, 99), QColor(0, 0, 0)));
    EXPECT_TRUE(near(img.pixel(10, 50), Red));
}

TEST(Gradient, LinearFromLeftToRight)
{
    TGradient g;
    g.resize(256, 10);
    g.setStyle(gsLinearH);
    g.setColorBegin(16744448);  // azure
    g.setColorEnd(clNavy);
    const QImage img = render(g);
    EXPECT_TRUE(near(img.pixel(0, 5), QColor(0, 128, 255)));
    EXPECT_TRUE(near(img.pixel(255, 5), QColor(0, 0, 128)));
}

TEST(Gradient, RadialCentreAndCorners)
{
    TGradient g;
    g.resize(362, 362);  // the pattern's own size: no stretching
    g.setColorBegin(clRed);
    g.setColorEnd(clWhite);
    EXPECT_EQ(g.Style(), gsRadialC);
    const QImage img = render(g);
    EXPECT_TRUE(near(img.pixel(180, 180), Red, 0));
    // The corner lies round(sqrt(180^2 + 180^2)) = 255 from the centre.
    EXPECT_TRUE(near(img.pixel(0, 0), White, 0));
    // 100 pixels right of the centre: entry 100.
    EXPECT_TRUE(near(img.pixel(281, 180), QColor(255, 100, 100), 0));
}

TEST(Gradient, PatternsStayWithinTheRamp)
{
    const TGradient::Ramp r = TGradient::MakeRamp(Red, White, 0, 0);
    for (int s = gsRadialC; s <= gsButterfly; ++s) {
        const QImage p = TGradient::MakePattern(TGradientStyle(s), r);
        ASSERT_FALSE(p.isNull()) << s;
    }
    // Diamond: the start colour at the middle of each side... the end colour at the centre.
    const QImage d = TGradient::MakePattern(gsDiamond, r);
    EXPECT_EQ(d.pixel(0, 0), r[255]);
    EXPECT_EQ(d.pixel(255, 0), r[255]);
    EXPECT_EQ(d.pixel(128, 128), r[1]);
}

TEST(Gradient, CustomStyleWithoutHandlerIsAChecker)
{
    TGradient g;
    g.setColorBegin(clRed);
    g.setColorEnd(clWhite);
    g.setStyle(gsCustom);
    EXPECT_EQ(g.pattern().size(), QSize(2, 2));
    EXPECT_EQ(g.pattern().pixel(0, 0), Red.rgb());
    EXPECT_EQ(g.pattern().pixel(1, 0), White.rgb());
    int calls = 0;
    g.OnCustom = [&](TGradient *, const TGradient::Ramp &ramp, QImage &img) {
        ++calls;
        img = QImage(1, 1, QImage::Format_RGB32);
        img.setPixel(0, 0, ramp[255]);
    };
    g.BeginUpdate();
    g.setReverse(true);
    g.setShift(10);
    EXPECT_EQ(calls, 0);  // one rebuild at the end of the bracket
    g.EndUpdate();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g.pattern().pixel(0, 0), Red.rgb());  // reversed: the ramp ends on red
}

TEST(Gradient, SettersClampAndAlignFollowsTheParent)
{
    TGradient probe;
    probe.setShift(150);
    EXPECT_EQ(probe.Shift(), 100);
    probe.setRotation(-300);
    EXPECT_EQ(probe.Rotation(), -100);

    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    auto *g = new TGradient(&parent);
    g->setAlign(alClient);
    EXPECT_EQ(g->geometry(), QRect(0, 0, 300, 200));
    parent.resize(400, 250);
    EXPECT_EQ(g->geometry(), QRect(0, 0, 400, 250));
}

} // namespace
