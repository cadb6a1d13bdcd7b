// What the ground floor shows while it works (the hourglass over a long step, the
// information window of a long task), and what it notes for the user on the way (a stamp
// duty formula that cannot be computed). It draws nothing itself: the floor that draws hands
// it its cursor and windows from its own file (ui/Notices.cpp) before the program starts, and
// in a program without that floor (the rules' tests) nothing is shown. A note waits until
// whoever runs the user's action tells it, once its unit of work has ended: no box is shown
// while a writing transaction is open.
#pragma once

#include <QString>
#include <QStringList>

namespace Notices {

struct Display {
    void (*waitOn)() = nullptr;
    void (*waitOff)() = nullptr;
    // The information window with `text` and no progress bar, until infoOff.
    void (*infoOn)(const QString &text) = nullptr;
    void (*infoOff)() = nullptr;
};

void SetDisplay(const Display &display);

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
