// The program's users (T_USERS): their codes and their cards.
#pragma once

#include "kernel/db/RowWrite.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

// A user's card as typed.
struct UserCard {
    QString lastName;
    QString firstName;
    QString code;
    QString password;
    int type = 0;
    bool blocked = false;
};

class Users {
public:
    explicit Users(Database &db) : m_db(db) {}

    // Whether a user holds the log-on code, other than `self` (the user being edited;
    // none for a new one).
    bool IsCodeTaken(const QString &code, std::optional<qint64> self);
    // The columns a rewrite writes back from what the user typed.
    static QStringList WrittenColumns();
    // Stores a new user under `id` and gives the key it was stored with (the insert
    // trigger may replace the one given), or rewrites the user `id` (RowChangedElsewhere
    // when another station changed them since the window read `asRead`, or deleted them).
    // Uncommitted.
    qint64 Write(bool insert, qint64 id, const UserCard &user, const RowAsRead &asRead = {});
    // A user's deletion, ":ID_USER" the key: their rights rows, then the user.
    static QStringList DeletionStatements();

private:
    Database &m_db;
};
