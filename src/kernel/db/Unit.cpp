#include "kernel/db/Unit.h"

#include "kernel/db/Database.h"
#include "kernel/db/DbError.h"
#include "kernel/db/ProgrammingError.h"
#include "kernel/db/RowWrite.h"

namespace {

UnitOutcome NotStored(const DbError &e)
{
    UnitOutcome o;
    o.kind = UnitOutcome::NotStored;
    o.message = UserText(e);
    o.showStored = dynamic_cast<const RowChangedElsewhere *>(&e) != nullptr;
    return o;
}

} // namespace

UnitOutcome CommitUnit(Database &db)
{
    try {
        db.commit();
        return {};
    } catch (const CommitOutcomeUnknown &e) {
        db.rollback();
        UnitOutcome o;
        o.kind = UnitOutcome::Unknown;
        o.message = e.message();
        o.showStored = true;
        return o;
    } catch (const DbError &e) {
        // Ended before anyone is told: no writing transaction waits on the user's answer.
        db.rollback();
        return NotStored(e);
    }
}

UnitOutcome RunUnit(Database &db, const std::function<void()> &writes)
{
    if (db.unitRunning())
        throw ProgrammingError(QStringLiteral("Une unité de travail a été commencée dans une autre."));
    if (db.hasPendingWrites()) {
        // Whoever wrote them left them for someone else's commit: storing them with this
        // unit would store work nobody checked as a whole.
        db.rollback();
        throw ProgrammingError(QStringLiteral("Des écritures faites hors de toute unité de travail attendaient d'être "
                                              "enregistrées : elles ont été annulées."));
    }
    // A writing transaction that read only (a procedure run there) holds nothing of anyone's.
    if (db.inTransaction())
        db.rollback();
    // Its reads run in its writing transaction: they see what it wrote so far. The mark
    // goes before the unit ends, so that nothing shown after it reopens one.
    struct Running {
        Database &db;
        bool on = true;
        explicit Running(Database &d) : db(d) { db.beginUnit(); }
        void end()
        {
            if (std::exchange(on, false))
                db.endUnit();
        }
        ~Running() { end(); }
    } running(db);
    try {
        writes();
    } catch (const RuleRefusal &r) {
        running.end();
        db.rollback();
        UnitOutcome o;
        o.kind = UnitOutcome::Refused;
        o.message = r.message;
        o.box = r.boxNumber;
        o.refusal = std::current_exception();
        return o;
    } catch (const DbError &e) {
        running.end();
        db.rollback();
        return NotStored(e);
    } catch (...) {
        // Any other stop (an aborted command) must not leave half of the unit pending for
        // a later commit.
        running.end();
        db.rollback();
        throw;
    }
    running.end();
    return CommitUnit(db);
}
