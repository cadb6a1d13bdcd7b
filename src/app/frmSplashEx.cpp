/*
 * Builds the about box and registers it under a window name, so that it can be opened by that
 * name. The constructor lays out a white panel with a drawn emblem, the version line and the
 * program's title. The version label stays empty until the box is shown, when showEvent has
 * FormShow fill it from AppTitle.
 */
#include "app/frmSplashEx.h"

#include "kernel/Globals.h"
#include "forms/WindowRegistry.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

REGISTER_WINDOW("APropos2", TfrmSplashEx);

namespace {

// The program's emblem: a pump nozzle drop in the station's colours.
QPixmap emblem()
{
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 64, 128));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, 88, 88));
    QPainterPath drop;
    drop.moveTo(48, 18);
    drop.cubicTo(62, 40, 70, 50, 70, 60);
    // The rectangle is centred on 48, 60 with a radius of 22, so the arc starts at 70, 60, where
    // the first curve ended. The negative sweep runs clockwise through the bottom to 26, 60, from
    // where the last curve climbs back to the tip.
    drop.arcTo(QRectF(26, 38, 44, 44), 0, -180);
    drop.cubicTo(26, 50, 34, 40, 48, 18);
    p.setBrush(QColor(235, 138, 67));
    p.drawPath(drop);
    return pm;
}

} // namespace

TfrmSplashEx::TfrmSplashEx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSplashEx"));
    setWindowTitle(QStringLiteral("A propos ..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    pnlWhite = new QWidget(this);
    pnlWhite->setObjectName(QStringLiteral("pnlWhite"));
    QPalette pal = pnlWhite->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pnlWhite->setPalette(pal);
    pnlWhite->setAutoFillBackground(true);

    Image = new QLabel(pnlWhite);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(emblem());
    Image->setAlignment(Qt::AlignCenter);

    lVersion = new QLabel(pnlWhite);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    lVersion->setFont(big);
    lVersion->setAlignment(Qt::AlignCenter);

    lText = new QLabel(QString::fromLatin1(ApplicationTitle), pnlWhite);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setAlignment(Qt::AlignCenter);

    auto *inner = new QVBoxLayout(pnlWhite);
    inner->setContentsMargins(24, 20, 24, 24);
    inner->setSpacing(12);
    inner->addWidget(Image);
    inner->addWidget(lVersion);
    inner->addWidget(lText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(pnlWhite);
    setFixedSize(420, 260);
}

void TfrmSplashEx::showEvent(QShowEvent *e)
{
    // Filled before the base class handles the event, and again at each showing, so the label
    // follows the AppTitle of that moment.
    FormShow();
    QDialog::showEvent(e);
}

void TfrmSplashEx::FormShow()
{
    lVersion->setText(AppTitle);
}
