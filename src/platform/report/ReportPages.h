// The prepared report: pages of positioned items, as the runner laid the bands out. The
// preview, the printer and the PDF output all paint from this one model, and tests read it
// (each item keeps the name of its element and of its band).
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace rpt {

// Lengths in report pixels: 1/96 inch.
inline constexpr qreal PixelsPerInch = 96.0;
inline constexpr qreal mmToPixels(qreal mm) { return mm * PixelsPerInch / 25.4; }
inline constexpr qreal pixelsToMm(qreal px) { return px * 25.4 / PixelsPerInch; }

struct Item {
    enum Kind { Text, Line, Rect, RoundRect, Image };
    Kind kind = Text;
    QString element;  // name of the element (or of the band for a band's background)
    QString band;
    QRectF rect;      // on the page; a line runs from rect's top left to its bottom right

    // Text
    QString text;
    QFont font;
    QColor color = Qt::black;
    int alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = false;

    // Lines and boxes
    QPen pen = QPen(Qt::black, 1);
    QBrush brush;     // Qt::NoBrush: not filled
    QSizeF radii;     // corner radii of a rounded rectangle

    // Pictures, drawn stretched to rect
    QImage image;
};

struct Page {
    QSizeF size;  // in report pixels
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<Item> items;

    // First item of the element on this page (case ignored), nullptr when none.
    const Item *find(const QString &element) const;
    QList<const Item *> findAll(const QString &element) const;
    QStringList texts(const QString &element) const;
};

class PreparedReport {
public:
    QString title;      // the report's title: what the preview shows in its caption
    QList<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // Texts of every text item of the element over all pages, in page order.
    QStringList texts(const QString &element) const;
    // Every text of every page, in order; handy to see what a run produced.
    QStringList allTexts() const;
};

} // namespace rpt
