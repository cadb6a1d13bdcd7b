// The one exception type of the data-access layer: a failure reported by the database
// (or by this layer about a statement), carrying the server's message. Callers that must
// react to database failures only (the data module's commit) catch exactly this type.
#pragma once

#include <QString>
#include <stdexcept>

// Why a database could not be reached or opened, as the data layer tells it; the floor
// that shows it words it (SetConnectionWording in kernel/db/ConnectionError.h).
enum class ConnectionFailureKind {
    None,            // not a failure to reach or open the database
    UnknownHost,     // the server's name or address is found nowhere on the network
    RefusedPort,     // the server's machine answers, nothing takes its port
    ServerSilent,    // the server takes the connection, or not, and never answers
    WrongPassword,   // the server refused the user name or password
    FileMissing,     // no database file at the path
    FileUnreadable,  // the file is there, the engine cannot open it
    CannotCreate,    // the engine cannot make the file: its folder is missing, or may not be entered or written
};
struct ConnectionFailure {
    ConnectionFailureKind kind = ConnectionFailureKind::None;
    QString server;      // "host" or "host/port"; empty for a local file
    QString file;        // the database's path on its machine
    QString engineText;  // the engine's own message, for the administrator
    bool remote() const { return !server.isEmpty(); }
};

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message, int sqlCode = 0, long gdsCode = 0);

    // The server's message, its lines joined with "\n".
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }   // SQLCODE, 0 when not a server error
    long gdsCode() const { return m_gdsCode; }  // first GDS (isc_...) code, 0 when none

    // The connection itself is gone (the server stopped, the network broke): nothing of
    // the transaction reached the database, and the connection must be made again.
    bool connectionLost() const { return m_connectionLost; }
    void setConnectionLost(bool lost) { m_connectionLost = lost; }

    // Why the database could not be reached or opened; kind None for any other failure.
    const ConnectionFailure &connectionFailure() const { return m_failure; }
    void setConnectionFailure(const ConnectionFailure &f) { m_failure = f; }

    // The message is the engine's own text, in its language, not one this layer words.
    bool engineText() const { return m_engineText; }
    void setEngineText(bool on) { m_engineText = on; }

    // The statement that failed, when known (script runs fill it).
    QString statement() const { return m_statement; }
    void setStatement(const QString &sql) { m_statement = sql; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
    QString m_statement;
    bool m_connectionLost = false;
    bool m_engineText = false;
    ConnectionFailure m_failure;
};

// What a user reads of a failure: its message, under a French sentence when the message is
// the engine's own text.
QString UserText(const DbError &e);

// A commit whose request went out and whose answer never came: the connection was lost
// during the call itself, so the server may have stored the work or not. The caller cannot
// tell; its window shows what is stored instead of what was typed.
class CommitOutcomeUnknown : public DbError {
public:
    using DbError::DbError;
};
