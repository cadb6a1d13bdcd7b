/*
 * Builds a fixed-size, frameless splash window entirely in its constructor; showing, repainting
 * and closing it are left to whoever creates it.
 */
#include "app/frmSplash.h"

#include <QGuiApplication>
#include <QScreen>

TfrmSplash::TfrmSplash(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(337, 148);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, 337, 148);
    Image->setAlignment(Qt::AlignCenter);
    QFont big = font();
    big.setPixelSize(28);
    big.setBold(true);
    Image->setFont(big);
    Image->setText(QStringLiteral("Station service"));

    lText = new QLabel(QStringLiteral("Chargement en cours..."), this);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setAlignment(Qt::AlignCenter);
    lText->setGeometry(0, 110, 337, 24);

    // Centred in the available area, which leaves out the taskbar and need not start at 0,0: an
    // area of 1920 x 1040 at the origin puts the window at 791, 446. Without a screen it is not
    // moved.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}
