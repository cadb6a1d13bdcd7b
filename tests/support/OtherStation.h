// A second station on the test database, under the same user name: a data module of its
// own with its own connection. `run` makes it the program's DM while `work` runs, so
// that windows and reports built there read and write through that connection.
#pragma once

#include "session/DataModule.h"
#include "kernel/Globals.h"

#include <functional>

namespace test {

class OtherStation {
public:
    OtherStation()
    {
        // The same database as this station's, whatever an earlier test left in the
        // start-up values.
        TDM *mine = DM;
        m_module = std::make_unique<TDM>();
        DM = mine;
        Database &db = m_module->db();
        db.setPath(mine->db().path());
        db.setUser(mine->db().user());
        db.setPassword(DbPassword);
        db.connect();
    }
    ~OtherStation()
    {
        // Its closing stamps nobody's log-off: it was never logged on.
        TDM *mine = DM;
        m_module->db().setBeforeDisconnect({});
        m_module->db().rollback();
        m_module.reset();
        DM = mine;
    }
    OtherStation(const OtherStation &) = delete;
    OtherStation &operator=(const OtherStation &) = delete;

    void run(const std::function<void()> &work)
    {
        TDM *mine = DM;
        DM = m_module.get();
        try {
            work();
        } catch (...) {
            DM = mine;
            throw;
        }
        DM = mine;
    }
    Database &db() { return m_module->db(); }

private:
    std::unique_ptr<TDM> m_module;
};

} // namespace test
