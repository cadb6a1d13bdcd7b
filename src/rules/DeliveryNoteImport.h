// A customer's delivery notes brought into a sales invoice: the notes of one customer and
// period are picked (TO_IMPORT), then imported into a new invoice on account, merged or
// note by note, and their picks cleared with it. None commits: the caller's unit does.
#pragma once

#include "rules/Stamp.h"
#include "kernel/Amount.h"

#include <QDate>
#include <QList>
#include <QString>

class Database;

// The notes a window lists: one customer's over a period.
struct DeliveryNotePicks {
    qint64 clientId = -1;
    QDate from, to;
};

// A picked note as the list shows it, in its order.
struct PickedNote {
    qint64 id = -1;
    QString number;
    QDate date;
};

// Marks the note picked or not; a note another station deleted makes it fail
// (RowChangedElsewhere).
void MarkDeliveryNote(Database &db, qint64 noteId, bool picked);
// Clears the picks of the customer and period only: another station picking the notes of
// another customer or period keeps its picks, and the two never wait on each other's rows.
void ClearDeliveryNotePicks(Database &db, const DeliveryNotePicks &picks);

// Writes the invoice `invoiceId`, dated and timed by the stamp and signed with its user, on
// account, of the customer, from the picked notes, with its totals; numbers it with the next
// free number and clears the picks.
// Merged: a text line naming how many notes and their first and last days, one line per
// fuel and rate (the amounts summed) and one per article, price and rate (the quantities
// summed). Note by note (`notes`, in their order): a text line naming the note, its lines,
// and an empty text line.
void ImportDeliveryNotes(Database &db, const Stamp &stamp, qint64 invoiceId, const DeliveryNotePicks &picks,
                         bool merged, const QList<PickedNote> &notes);
