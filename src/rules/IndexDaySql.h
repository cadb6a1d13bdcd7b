// The reads of the station's day that order or group their rows. They order and
// group on "column+0": on the plain column the server walks that column's whole index
// across the years of history instead of finding the day's few rows through the date.
#pragma once

#include <QString>

namespace IndexDaySql {

// A meter's shift row of a day; two stations may both have made it: the oldest first.
inline const QString TeamRow = QStringLiteral(
    "SELECT * FROM F_INDEX WHERE (DATE_IDX=:DATE_IDX) AND       (ID_CPT=:ID_CPT) AND       (NO_TEAM=:NO_TEAM) "
    "ORDER BY ID_INDEX+0");
// The day's litres per meter.
inline const QString DayLitres = QStringLiteral(
    "SELECT ID_CPT+0 AS ID_CPT, SUM(QTE) AS T_QTE FROM F_INDEX WHERE DATE_IDX=:DATE_IDX GROUP BY ID_CPT+0");
// The day's payments per attendant group.
inline const QString DayPaymentCounts = QStringLiteral(
    "SELECT ID_GRP_POMPISTE+0 AS ID_GRP_POMPISTE, COUNT(*) AS NB_VRS FROM VCR_P WHERE DATE_VCR=:DATE_VCR "
    "GROUP BY ID_GRP_POMPISTE+0");

// The particulars (cheque, deferred account, vouchers) of a group's payments of a day.
// The outer join has the server start from the day's payments, never from all the
// particulars of the years; a payment without particulars gives a row of NULLs.
inline const QString PaymentInfos = QStringLiteral(
    "SELECT I.* FROM VCR_P V LEFT JOIN F_VCR_P_INFOS I ON I.ID_VCR=V.ID_VCR "
    "WHERE (V.ID_GRP_POMPISTE=:ID_GRP) AND (V.DATE_VCR=:DATE_VCR)");

// A meter's last reading typed before a day: the meter's readings walked backwards from
// the day (the meter's column leads the order so that its descending index serves it).
inline const QString LastReading = QStringLiteral(
    "SELECT FIRST 1 NEW_INDEX FROM F_INDEX WHERE (ID_CPT=:ID_CPT) AND       (DATE_IDX<:DATE_IDX) AND (NEW_INDEX>0) "
    "ORDER BY ID_CPT DESC, DATE_IDX DESC, NO_TEAM DESC");

} // namespace IndexDaySql
