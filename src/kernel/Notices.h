// What the ground floor shows while it works (the hourglass over a long step, the
// information window of a long task, a call that waits on the server), and what it notes for the user on the way (a stamp
// duty formula that cannot be computed). It draws nothing itself: the floor that draws hands
// it its cursor and windows from its own file (ui/Notices.cpp) before the program starts, and
// in a program without that floor (the rules' tests) nothing is shown. A note waits until
// whoever runs the user's action tells it, once its unit of work has ended: no box is shown
// while a writing transaction is open.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace Notices {

struct Display {
    std::function<void()> waitOn;
    std::function<void()> waitOff;
    // The information window with `text` and no progress bar, until infoOff.
    std::function<void(const QString &text)> infoOn;
    std::function<void()> infoOff;
    // A call on a server that has not returned after Database::WaitShownAfterMs:
    // serverWait(true) runs on the caller's thread when the wait begins and again every
    // tenth of a second while the call goes on (for the windows to be drawn), and
    // serverWait(false) when it has returned. Nothing else runs on that thread meanwhile: it
    // shows the wait without running the program's event loop.
    std::function<void(bool waiting)> serverWait;
};

void SetDisplay(const Display &display);
const Display &CurrentDisplay();
// Puts `show` in place of the display's server wait alone (the window the waits are shown
// on sets it, and takes it away when it goes).
void SetServerWait(const std::function<void(bool waiting)> &show);

void WaitOn();
void WaitOff();
void InfoOn(const QString &text);
void InfoOff();
// Keeps `message` for the user, to be told after the action (TakeNotes); once, however
// often it is noted meanwhile.
void Note(const QString &message);
// The notes kept so far, in order; none are kept after.
QStringList TakeNotes();

// The information window with `text` while the object lives.
class Info {
public:
    explicit Info(const QString &text) { InfoOn(text); }
    ~Info() { close(); }
    // Takes the window away now (the destructor then does nothing).
    void close();
    Info(const Info &) = delete;
    Info &operator=(const Info &) = delete;

private:
    bool m_shown = true;
};

} // namespace Notices
