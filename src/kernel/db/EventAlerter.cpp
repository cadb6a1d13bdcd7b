#include "kernel/db/EventAlerter.h"
#include "kernel/Later.h"

#include "kernel/db/CallWatchdog.h"
#include "kernel/db/Database.h"
#include "kernel/db/DbNative.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QWaitCondition>

using namespace db::native;

// The part of a registration that the library's thread touches. It is never freed: the
// library may still call back after a cancel, and a registration costs a few bytes once
// per opening of the database.
struct EventAlerter::Shared {
    QMutex mutex;
    QPointer<EventAlerter> target;
    QWaitCondition firstCame;
    QByteArray updated;
    bool live = true;
    bool awaitingFirst = false;  // the registration waits for the current counts
    bool firstArrived = false;
    bool lineBroke = false;
    int serial = 0;
};

namespace {

void eventCallback(void *arg, ISC_USHORT length, const ISC_UCHAR *updated)
{
    auto *shared = static_cast<EventAlerter::Shared *>(arg);
    if (EventAlerter::FirstCountsCame && updated && length > 0) {
        bool first = false;
        {
            QMutexLocker lock(&shared->mutex);
            first = shared->awaitingFirst && !shared->firstArrived;
        }
        if (first)
            EventAlerter::FirstCountsCame();
    }
    QMutexLocker lock(&shared->mutex);
    if (!shared->live || !shared->target)
        return;
    if (!updated || length == 0) {
        // The library's way of saying that the events' line to the server is gone: the
        // connection is looked at on its own thread.
        shared->lineBroke = true;
        shared->firstCame.wakeAll();
        EventAlerter *target = shared->target.data();
        const int serial = shared->serial;
        Later::Call(target, [target, serial] { target->lineLost(serial); });
        return;
    }
    shared->updated = QByteArray(reinterpret_cast<const char *>(updated), length);
    if (shared->awaitingFirst) {
        shared->firstArrived = true;
        shared->firstCame.wakeAll();
        return;
    }
    EventAlerter *target = shared->target.data();
    const int serial = shared->serial;
    Later::Call(target, [target, serial] { target->deliver(serial); });
}

} // namespace

EventAlerter::EventAlerter(Database &db, const QStringList &names, QObject *parent)
    : QObject(parent), m_db(db), m_names(names.mid(0, 15))
{
}

EventAlerter::~EventAlerter()
{
    unregisterEvents();
    m_db.removeEventAlerter(this);  // not to listen again after a lost connection
}

void EventAlerter::registerEvents()
{
    if (m_registered)
        return;
    m_db.ensureConnected();
    QList<QByteArray> n;
    for (const QString &name : m_names)
        n << name.toUtf8();
    while (n.size() < 15)
        n << QByteArray();
    auto p = [&](int i) { return n[i].isNull() ? nullptr : n[i].constData(); };
    m_length = isc_event_block(&m_eventBuffer, &m_resultBuffer, ISC_USHORT(m_names.size()), p(0), p(1), p(2), p(3),
                               p(4), p(5), p(6), p(7), p(8), p(9), p(10), p(11), p(12), p(13), p(14));
    m_shared = new Shared;
    m_shared->target = this;
    m_shared->serial = ++m_serial;
    m_first = true;
    m_generation = m_db.generation();
    m_registered = true;
    m_db.addEventAlerter(this);
    try {
        {
            QMutexLocker lock(&m_shared->mutex);
            m_shared->awaitingFirst = true;
        }
        queue();
        takeFirstCounts();
    } catch (...) {
        unregisterEvents();
        throw;
    }
    emit listening();
}

void EventAlerter::queue()
{
    ISC_STATUS_ARRAY status;
    ServerCall::run(m_db, status, [&] {
        isc_que_events(status, m_db.nativeDb(), &m_eventId, ISC_USHORT(m_length), m_eventBuffer, eventCallback, m_shared);
    });
    check(status);
}

void EventAlerter::takeFirstCounts()
{
    // The server answers a registration at once with the current counts, but counts them
    // when its delivery runs: taken later, on this thread's next turn, they could already
    // hold an event posted after the registration returned, and that event would be taken
    // for the counts and lost. They are waited for here, a short and bounded wait, so that
    // every event posted from now on is told. Without an answer within the bound, they are
    // taken when they come, as before.
    //
    // On a connection to a server the wait is handed to the connection's thread, as a call
    // is: the user's thread shows it past its first second and keeps the windows drawn, and
    // runs nothing else meanwhile. The embedded engine answers from inside the program.
    bool arrived = false;
    Shared *shared = m_shared;
    const int waitMs = FirstCountsWaitMs;
    auto wait = [&] {
        QMutexLocker lock(&shared->mutex);
        const QDeadlineTimer deadline(waitMs);
        while (!shared->firstArrived && !shared->lineBroke && !deadline.hasExpired())
            shared->firstCame.wait(&shared->mutex, deadline);
        shared->awaitingFirst = false;
        arrived = shared->firstArrived;
        if (arrived) {
            const qsizetype n = qMin<qsizetype>(shared->updated.size(), m_length);
            memcpy(m_resultBuffer, shared->updated.constData(), size_t(n));
        }
    };
    m_db.handOver(wait);
    if (!arrived)
        return;
    ISC_ULONG counts[20] = {};
    isc_event_counts(counts, short(m_length), m_eventBuffer, m_resultBuffer);
    m_first = false;
    queue();
}

void EventAlerter::unregisterEvents()
{
    if (!m_registered)
        return;
    m_registered = false;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->live = false;
    }
    if (m_db.connected() && m_db.generation() == m_generation) {
        ISC_STATUS_ARRAY status;
        ServerCall::run(m_db, status, [&] { isc_cancel_events(status, m_db.nativeDb(), &m_eventId); });
    }
    m_db.removeEventAlerter(this);
    m_shared = nullptr;
    isc_free(reinterpret_cast<ISC_SCHAR *>(m_eventBuffer));
    isc_free(reinterpret_cast<ISC_SCHAR *>(m_resultBuffer));
    m_eventBuffer = m_resultBuffer = nullptr;
}

void EventAlerter::lineLost(int serial)
{
    if (!m_registered || serial != m_serial)
        return;
    // A dead connection is forgotten now, so that the next access makes a new one (and
    // listens again) instead of failing first.
    m_db.probe();
}

void EventAlerter::deliver(int serial)
{
    if (!m_registered || serial != m_serial)
        return;
    {
        QMutexLocker lock(&m_shared->mutex);
        const qsizetype n = qMin<qsizetype>(m_shared->updated.size(), m_length);
        memcpy(m_resultBuffer, m_shared->updated.constData(), size_t(n));
    }
    ISC_ULONG counts[20] = {};
    isc_event_counts(counts, short(m_length), m_eventBuffer, m_resultBuffer);
    const bool first = m_first;
    m_first = false;
    // Listen again before telling: a handler may take long, or close the connection.
    try {
        queue();
    } catch (const DbError &e) {
        // The library's last call on a line that broke with the connection: the dead
        // connection is forgotten, and this listener listens again on the next one.
        if (e.connectionLost())
            m_db.probe();
        unregisterEvents();
    }
    if (first)
        return;
    QPointer<EventAlerter> self(this);
    for (int i = 0; i < m_names.size() && self; ++i)
        if (counts[i] > 0)
            emit eventAlert(m_names[i], int(counts[i]));
}
