// Reads a written .xlsx back (a zip of XML, through unzip): each cell's value as text
// (shared strings resolved, numbers to 15 significant digits as the spreadsheet shows them), its font's boldness, italics and size, its
// horizontal alignment, the merged ranges and the column widths.
#pragma once

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace test {

// One cell as the test sees it. The defaults remain for whatever the file does not say: size 0
// without a font size, an empty alignment when none is given.
struct XlsxCell {
    QString value;
    bool bold = false, italic = false;
    double size = 0;
    QString horizontal;
};

// The first sheet of a workbook, held in memory after read(). Cells refer to shared strings and
// styles by index, so read() loads those two lists before it goes through the sheet.
struct XlsxWorkbook {
    QHash<QString, XlsxCell> cells;   // by name ("A1"); only written cells
    QStringList merged;               // "A1:B2"
    QMap<int, double> widths;         // by 1-based column, as stored (characters + 0.71)

    // A cell that was never written gives an empty text and is not added to the table.
    QString Text(const QString &name) const { return cells.value(name).value; }
    // The same under a lower-case name; ColumnTexts calls the capital one, so that one has to
    // stay.
    QString text(const QString &name) const { return Text(name); }

    static QByteArray part(const QString &path, const QString &name)
    {
        QProcess unzip;
        // "-p" writes the part to standard output, leaving no files behind. A part the archive
        // lacks comes back empty, and the XML loops then end with nothing read.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    }

    static XlsxWorkbook read(const QString &path)
    {
        XlsxWorkbook book;
        QStringList strings;
        {
            QXmlStreamReader x(part(path, QStringLiteral("xl/sharedStrings.xml")));
            QString current;
            // One "si" is one string, but formatted text splits it into several "t" runs, which
            // are joined: "Total " and "TTC" become "Total TTC".
            bool inSi = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("si")) {
                    inSi = true;
                    current.clear();
                } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                    current += x.readElementText();
                } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                    // Added even when empty: cells name a string by its position, and a skipped
                    // entry would shift all those after it.
                    strings << current;
                    inSi = false;
                }
            }
        }
        struct Font {
            bool bold = false, italic = false;
            double size = 0;
        };
        QList<Font> fonts;
        struct Xf {
            int font = 0;
            QString horizontal;
        };
        QList<Xf> xfs;
        {
            QXmlStreamReader x(part(path, QStringLiteral("xl/styles.xml")));
            // The flags confine reading to two sections. Styles hold other "xf" and "font"
            // elements elsewhere, and counting those would shift the indexes that cells and
            // formats use.
            bool inFonts = false, inXfs = false;
            while (!x.atEnd()) {
                x.readNext();
                const auto n = x.name();
                if (x.isStartElement()) {
                    // The properties come nested after their "font" or "xf", so each applies to
                    // the last one added.
                    if (n == QLatin1String("fonts"))
                        inFonts = true;
                    else if (n == QLatin1String("cellXfs"))
                        inXfs = true;
                    else if (inFonts && n == QLatin1String("font"))
                        fonts.append(Font());
                    else if (inFonts && n == QLatin1String("b"))
                        fonts.last().bold = true;
                    else if (inFonts && n == QLatin1String("i"))
                        fonts.last().italic = true;
                    else if (inFonts && n == QLatin1String("sz"))
                        fonts.last().size = x.attributes().value(QLatin1String("val")).toDouble();
                    else if (inXfs && n == QLatin1String("xf"))
                        xfs.append(Xf{x.attributes().value(QLatin1String("fontId")).toInt(), QString()});
                    else if (inXfs && n == QLatin1String("alignment"))
                        xfs.last().horizontal = x.attributes().value(QLatin1String("horizontal")).toString();
                } else if (x.isEndElement()) {
                    if (n == QLatin1String("fonts"))
                        inFonts = false;
                    else if (n == QLatin1String("cellXfs"))
                        inXfs = false;
                }
            }
        }
        QXmlStreamReader x(part(path, QStringLiteral("xl/worksheets/sheet1.xml")));
        QString name, type;
        int style = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto n = x.name();
            if (n == QLatin1String("col")) {
                const int from = x.attributes().value(QLatin1String("min")).toInt();
                const int to = x.attributes().value(QLatin1String("max")).toInt();
                // One "col" element can cover a span: min 2 and max 4 give columns 2, 3 and 4 the
                // same width.
                for (int c = from; c <= to; ++c)
                    book.widths[c] = x.attributes().value(QLatin1String("width")).toDouble();
            } else if (n == QLatin1String("mergeCell")) {
                book.merged << x.attributes().value(QLatin1String("ref")).toString();
            } else if (n == QLatin1String("c")) {
                // Name and type outlive this turn of the loop, because the value comes in a later
                // "v" element.
                name = x.attributes().value(QLatin1String("r")).toString();
                type = x.attributes().value(QLatin1String("t")).toString();
                // A cell without a style attribute gives 0 here and so takes the first format.
                style = x.attributes().value(QLatin1String("s")).toInt();
                XlsxCell cell;
                // An index outside the lists leaves the defaults instead of reading past the end.
                if (style < xfs.size()) {
                    const Xf &xf = xfs[style];
                    cell.horizontal = xf.horizontal;
                    if (xf.font < fonts.size()) {
                        cell.bold = fonts[xf.font].bold;
                        cell.italic = fonts[xf.font].italic;
                        cell.size = fonts[xf.font].size;
                    }
                }
                // Stored before any value is known, so a cell that has only a format is still
                // found, with an empty text.
                book.cells.insert(name, cell);
            } else if (n == QLatin1String("v")) {
                // Type "s" makes the value an index: "3" is the fourth shared string. Without a
                // type it is a number, so 0.30000000000000004 reads "0.3", and from 1e15 upwards
                // the exponent form appears. Any other type keeps its text as stored.
                const QString v = x.readElementText();
                // A number as the spreadsheet shows it: 15 significant digits at most.
                book.cells[name].value = type == QLatin1String("s")   ? strings.value(v.toInt())
                                         : type.isEmpty() ? QString::number(v.toDouble(), 'g', 15)
                                                          : v;
            }
        }
        return book;
    }
};

// The texts of rows `from` to `to` of a column, of a written workbook or of an ExcelSheet.
template <class Sheet>
QStringList ColumnTexts(const Sheet &sheet, const char *column, int from, int to)
{
    QStringList out;
    // Both ends are included: "B", 3, 5 reads B3, B4 and B5. Each row gives an entry, whatever its
    // text, so positions in the list match rows; `from` above `to` gives an empty list.
    for (int r = from; r <= to; ++r)
        out << sheet.Text(QString::fromLatin1(column) + QString::number(r));
    return out;
}

} // namespace test
