/*
 * Looks up laid-out items by element name, ignoring case, and collects their texts for one page or
 * the whole report.
 */
#include "platform/report/ReportPages.h"

namespace rpt {

// The pointer leads into items, so it must not be kept once that list changes or the page goes
// away.
const Item *Page::find(const QString &element) const
{
    for (const Item &it : items)
        if (it.element.compare(element, Qt::CaseInsensitive) == 0)
            return &it;
    return nullptr;
}

// These pointers also lead into items and share its lifetime; the order is that of the list.
QList<const Item *> Page::findAll(const QString &element) const
{
    QList<const Item *> out;
    for (const Item &it : items)
        if (it.element.compare(element, Qt::CaseInsensitive) == 0)
            out.append(&it);
    return out;
}

QStringList Page::texts(const QString &element) const
{
    QStringList out;
    // Lines, boxes and pictures can bear the same element name, so they are filtered out here.
    for (const Item *it : findAll(element))
        if (it->kind == Item::Text)
            out.append(it->text);
    return out;
}

QStringList PreparedReport::texts(const QString &element) const
{
    QStringList out;
    for (const Page &p : pages)
        out += p.texts(element);
    return out;
}

QStringList PreparedReport::allTexts() const
{
    QStringList out;
    for (const Page &p : pages)
        for (const Item &it : p.items)
            if (it.kind == Item::Text)
                out.append(it.text);
    return out;
}

} // namespace rpt
