// The text-effect label: the layers of its styles found in the pixels of rendered labels
// (each layer drawn in a colour of its own, so a pixel tells which layer it belongs to),
// turned captions, the angle rules and the shared blink timer.
#include "controls/RzCommon.h"
#include "controls/RzLabel.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Renders a label off screen and judges it by exact pixel colours: black caption, lime highlight,
// blue shadow, white background. The fixture keeps an image of the plain label, and the pixel
// tests change the style, render again and compare the result with that image or with fixed
// positions. The remaining tests need no image: they check how angle and rotation affect each
// other, step the shared blink list by hand, and verify the colour arithmetic on its 0 to 240
// scale.
const QRgb Black = qRgb(0, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);

class LabelPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame test relies on this size: its far corner pixel is (159, 49).
        label.resize(160, 50);
        label.setText(QStringLiteral("HIH"));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(28);
        f.setBold(true);
        f.setStyleStrategy(QFont::NoAntialias);  // every pixel one layer's colour
        label.setFont(f);
        label.setColor(clWhite);
        QPalette pal = label.palette();
        pal.setColor(QPalette::WindowText, Qt::black);
        label.setPalette(pal);
        label.setHighlightColor(clLime);
        label.setShadowColor(clBlue);
        label.move(4, 4);
        // Must come last in the setup, after font, colours and text are set, since later images
        // are measured against this one.
        normal = render();
    }
    // The conversion gives opaque 32-bit pixels, so they can be compared directly with qRgb
    // values.
    QImage render() { return label.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Pixels of `colour`; each must have a caption pixel of the plain label at (dx, dy) from it.
    int layerPixels(const QImage &img, QRgb colour, int dx, int dy)
    {
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == colour) {
                    ++count;
                    const QPoint p(x + dx, y + dy);
                    // The offset leads from the layer back to the caption: a highlight pixel at
                    // (11, 11) with offset (-1, -1) needs a caption pixel at (10, 10). The bounds
                    // test stands first so that pixel() is not asked for a point outside the
                    // image.
                    EXPECT_TRUE(normal.rect().contains(p) && normal.pixel(p) == Black)
                        << "stray pixel at " << x << "," << y;
                }
        return count;
    }
    int count(const QImage &img, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == colour;
        return n;
    }
    TRzLabel label;
    QImage normal;
};

TEST_F(LabelPixels, PlainCaptionIsOneColour)
{
    // A loose lower limit, so the test does not depend on the exact glyph shapes of the font in
    // use.
    EXPECT_GT(count(normal, Black), 50);
    EXPECT_EQ(count(normal, Green) + count(normal, Blue), 0);
}

TEST_F(LabelPixels, RecessedLightShowsOnlyTheHighlightRightAndDown)
{
    label.setTextStyle(tsRecessed);
    label.setLightTextStyle(true);
    const QImage img = render();
    EXPECT_GT(layerPixels(img, Green, -1, -1), 10);
    EXPECT_EQ(count(img, Blue), 0);
    EXPECT_EQ(count(img, Black), count(normal, Black));  // the caption on top, unmoved
}

TEST_F(LabelPixels, RecessedHasTheShadowLeftAndUp)
{
    label.setTextStyle(tsRecessed);
    const QImage img = render();
    EXPECT_GT(layerPixels(img, Green, -1, -1), 10);
    // The shadow lies left and up, so the way back to the caption is (+1, +1).
    EXPECT_GT(layerPixels(img, Blue, 1, 1), 10);
}

TEST_F(LabelPixels, RaisedHasShadowRightDownAndHighlightLeftUp)
{
    label.setTextStyle(tsRaised);
    const QImage img = render();
    EXPECT_GT(layerPixels(img, Blue, -1, -1), 10);
    EXPECT_GT(layerPixels(img, Green, 1, 1), 10);
    label.setLightTextStyle(true);
    // The light style drops the shadow from raised text as well as from recessed text.
    EXPECT_EQ(count(render(), Blue), 0);
}

TEST_F(LabelPixels, ShadowLiesShadowDepthAway)
{
    label.setTextStyle(tsShadow);
    label.setShadowDepth(3);
    const QImage img = render();
    EXPECT_GT(layerPixels(img, Blue, -3, -3), 10);
    EXPECT_EQ(count(img, Green), 0);
}

TEST_F(LabelPixels, DisabledLabelIsEmbossedWhateverItsStyle)
{
    label.setTextStyle(tsRaised);
    label.setEnabled(false);
    const QImage img = render();
    EXPECT_EQ(count(img, Black) + count(img, Green) + count(img, Blue), 0);
    // The button shadow colour covers as many pixels as the plain caption did, so the caption is
    // recoloured whole and nothing covers part of it.
    EXPECT_EQ(count(img, TColorToQColor(clBtnShadow).rgb()), count(normal, Black));
}

TEST_F(LabelPixels, TransparentLabelLeavesItsBackground)
{
    QWidget back;
    back.resize(200, 80);
    QPalette pal = back.palette();
    pal.setColor(QPalette::Window, QColor(200, 0, 0));
    back.setPalette(pal);
    back.setAutoFillBackground(true);
    label.setParent(&back);
    label.setTransparent(true);
    const QImage img = back.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The point is taken from the label's current position, because a change of parent may move
    // it. One pixel inside the corner is clear of the letters.
    EXPECT_EQ(img.pixel(label.x() + 1, label.y() + 1), qRgb(200, 0, 0));
    EXPECT_GT(count(img, Black), 50);
    // Without this, the local parent would delete the label as its child at the end of the test,
    // and the fixture would then destroy it a second time.
    label.setParent(nullptr);  // the fixture owns the label
}

TEST_F(LabelPixels, TurnedCaptionRunsUpwards)
{
    label.resize(60, 200);
    label.setText(QStringLiteral("HHHHH"));
    label.setAngle(90);
    // Setting an angle on a label without rotation switches it to flat rotation.
    EXPECT_EQ(label.Rotation(), roFlat);
    const QImage img = render();
    // Starts as a null rectangle, which a union ignores, so the box grows to exactly the bounds of
    // the black pixels.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == Black)
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    // Five letters on a level line would be wider than tall, so a tall box proves the turn.
    EXPECT_GT(box.height(), 2 * box.width());
    // Left-aligned at 90 degrees: the caption starts at the bottom.
    EXPECT_GT(box.bottom(), 150);
}

TEST_F(LabelPixels, ArcCaptionDrawsItsLetters)
{
    label.resize(200, 200);
    label.setRotation(roCurve);
    label.setAngle(60);
    EXPECT_GT(count(render(), Black), 50);
}

TEST_F(LabelPixels, FlatFrameAroundTheCaption)
{
    label.setBorderOuter(fsFlat);
    label.setFlatColor(clBlack);
    label.setFlatColorAdjustment(0);
    const QImage img = render();
    EXPECT_EQ(img.pixel(0, 0), Black);
    EXPECT_EQ(img.pixel(159, 49), Black);
    // White directly inside the corner shows that the frame is one pixel thick.
    EXPECT_EQ(img.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(RzLabel, AngleRules)
{
    TRzLabel l;
    l.setAngle(-90);
    // Angles are brought into one turn: -90 + 360 = 270, and 450 - 360 = 90 below.
    EXPECT_EQ(l.Angle(), 270);
    l.setAngle(450);
    EXPECT_EQ(l.Angle(), 90);
    EXPECT_EQ(l.Rotation(), roFlat);
    l.setRotation(roFlat);  // unchanged: keeps the angle
    EXPECT_EQ(l.Angle(), 90);
    l.setRotation(roCurve);
    l.setAngle(30);
    l.setRotation(roFlat);  // from the arc back to flat: angle 0
    EXPECT_EQ(l.Angle(), 0);
    l.setAngle(45);
    l.setRotation(roNone);
    // Turning rotation off also resets the angle.
    EXPECT_EQ(l.Angle(), 0);
}

TEST(RzLabel, BlinkingLabelsChangeTogether)
{
    // Allocated on the heap so that the test can delete the labels itself and then check that the
    // shared list is gone.
    auto *first = new TRzLabel(QStringLiteral("Un"));
    auto *second = new TRzLabel(QStringLiteral("Deux"));
    auto *still = new TRzLabel(QStringLiteral("Trois"));
    TRzBlinkingControlsList *list = TRzBlinkingControlsList::instance();
    ASSERT_NE(list, nullptr);
    first->setBlinkIntervalOn(800);
    second->setBlinkIntervalOff(600);
    EXPECT_EQ(still->BlinkIntervalOn(), 800);  // one value for all labels
    EXPECT_EQ(first->BlinkIntervalOff(), 600);
    for (TRzLabel *l : {first, second}) {
        l->setBlinkColor(clRed);
        l->setBlinking(true);
    }
    const QColor font = first->palette().color(QPalette::WindowText);
    // The phase at this point is not assumed. Calling Tick directly steps the blinking without
    // waiting for the timer, so the colours are known at each check.
    if (list->phaseOn())
        list->Tick();  // start from the font-colour phase
    EXPECT_EQ(first->CurrentColor(), font);
    EXPECT_EQ(list->timerInterval(), 600);  // the font colour shows for the "off" interval
    list->Tick();
    EXPECT_EQ(first->CurrentColor(), QColor(255, 0, 0));
    EXPECT_EQ(list->timerInterval(), 800);  // the blink colour for the "on" interval
    EXPECT_EQ(second->CurrentColor(), QColor(255, 0, 0));
    EXPECT_EQ(still->CurrentColor(), still->palette().color(QPalette::WindowText));
    second->setBlinking(false);
    // Switched off in the middle of the blink phase, the label returns to its font colour at once,
    // without waiting for a tick.
    EXPECT_EQ(second->CurrentColor(), second->palette().color(QPalette::WindowText));
    list->Tick();
    EXPECT_EQ(first->CurrentColor(), font);
    delete first;
    delete second;
    delete still;
    EXPECT_EQ(TRzBlinkingControlsList::instance(), nullptr);  // gone with the last label
}

TEST(RzCommon, LuminanceShifts)
{
    int h, s, l;
    RgbToHueSatLum(QColor(255, 0, 0), h, s, l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 240);
    // Pure red lies halfway up the luminance scale, 120 of 240, at full saturation.
    EXPECT_EQ(l, 120);
    RgbToHueSatLum(QColor(128, 128, 128), h, s, l);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(l, 120);
    EXPECT_EQ(HueSatLumToRgb(0, 240, 120), QColor(255, 0, 0));
    EXPECT_EQ(HueSatLumToRgb(0, 0, 240), QColor(255, 255, 255));
    // A shift of 0 must return the very same colour: luminance 120 alone converts back to 127.5,
    // not to 128.
    EXPECT_EQ(ShiftLum(QColor(128, 128, 128), 0), QColor(128, 128, 128));
    // 150 x 255 / 240 = 159.4, which gives 159 in each channel.
    EXPECT_EQ(ShiftLum(QColor(128, 128, 128), 30), QColor(159, 159, 159));  // luminance 120 + 30 = 150 of 240
    // 120 - 200 would be negative, so the luminance stops at 0, which is black.
    EXPECT_EQ(ShiftLum(QColor(128, 128, 128), -200), QColor(0, 0, 0));
}

} // namespace
