// Listens for named database events (POST_EVENT) on a connection and emits eventAlert on
// the thread that owns this object (the user interface thread). The client library calls
// back on a thread of its own; the call is handed over through a queued call. The first
// call after registering only carries the current counts, never an event: the registration
// waits for it (bounded), so that an event posted once it has returned is always told. That
// wait is a wait on the server like any other: on a connection to a server it is shown past
// its first second, and the windows are drawn meanwhile.
//
//   EventAlerter alerter(db, {"DISCONNECT"});
//   QObject::connect(&alerter, &EventAlerter::eventAlert, [](const QString &name, int count) {...});
//   alerter.registerEvents();      // Database::disconnect() unregisters it
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class Database;

class EventAlerter : public QObject {
    Q_OBJECT
public:
    // At most 15 names.
    EventAlerter(Database &db, const QStringList &names, QObject *parent = nullptr);
    ~EventAlerter() override;

    QStringList names() const { return m_names; }
    // Connects the database when needed; throws DbError when the server refuses.
    void registerEvents();
    void unregisterEvents();
    bool isRegistered() const { return m_registered; }

    struct Shared;
    // How long a registration waits for the server's first answer.
    static inline int FirstCountsWaitMs = 5000;
    // Runs on the client library's thread when the first counts have come, before the
    // registration takes them (tests hold them back there, as a slow link does).
    static inline std::function<void()> FirstCountsCame;

signals:
    // `count`: how many times the event was posted (and committed) since the last alert.
    void eventAlert(const QString &name, int count);
    // Registered: from now on the events are heard (again, after a lost connection).
    void listening();

public:
    // Runs on this object's thread for each call of the library (of registration `serial`).
    void deliver(int serial);
    // Runs on this object's thread when the library says the events' line broke.
    void lineLost(int serial);

private:
    void queue();
    void takeFirstCounts();

    Database &m_db;
    QStringList m_names;
    bool m_registered = false;
    bool m_first = true;
    int m_serial = 0;
    quint64 m_generation = 0;
    unsigned char *m_eventBuffer = nullptr;
    unsigned char *m_resultBuffer = nullptr;
    long m_length = 0;
    int m_eventId = 0;  // ISC_LONG
    Shared *m_shared = nullptr;  // what the library's thread sees
};
