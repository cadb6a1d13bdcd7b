// The server's clock, which every station shares: the log-off is stamped with it, and the
// lists start their period in its month.
#pragma once

#include <QDateTime>
#include <QString>

class Database;

// The server's date and time.
QDateTime ServerDateTime(Database &db);
// The same as "DD/MM/YYYY HH:MM:SS".
QString ServerNow(Database &db);
