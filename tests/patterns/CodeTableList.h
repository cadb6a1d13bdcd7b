// The list of a code table, shown as its menu item shows it.
#pragma once

#include "patterns/frmListTable.h"

#include <QApplication>
#include <memory>

namespace test {

inline std::unique_ptr<TfrmListTable> showCodeTableList(const QString &table, const QString &key, const QString &caption,
                                                        const QString &rights, bool noOrd)
{
    auto list = std::make_unique<TfrmListTable>();
    list->TableName = table;
    list->IdColumn = key;
    list->LabelColumn = QStringLiteral("LIBELLE");
    list->ListCaption = caption;
    list->RightsKey = rights;
    list->NoOrdMode = noOrd;
    list->show();
    QApplication::setActiveWindow(list.get());
    QApplication::processEvents();
    return list;
}

} // namespace test
