// The one place where the program waits for the user: every modal window, every message
// box and every window the caller waits on is shown through here. In normal runs this is
// QDialog::exec() or a local event loop. Tests switch scripting on and queue answers:
// each answer is a function that receives the window once it is shown and drives it
// (clicks, keys, more modal windows of its own) until it closes. Nothing ever blocks a
// test waiting for a person.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace Modal {

// Shows `dlg` modally and returns its result code.
int exec(QDialog *dlg);

// Shows the top-level window `w` (not modal) and returns once it has been closed.
void execWindow(QWidget *w);

// What the user was shown: message boxes record their caption and text, other windows
// their object name and title; `result` is what the window returned.
struct Record {
    QString kind;     // "message", "error", "system" or "window"
    QString caption;
    QString text;
    QString name;     // objectName of the window
    int result = 0;
    bool answered = true;  // false when scripting was on and no answer was queued
};

using Answer = std::function<void(QWidget *)>;

// Runs first at every window shown through here, scripted or not: the tests check there
// what the program holds while a person reads or answers (a writing transaction, for one).
void setBeforeShow(std::function<void(QWidget *)> check);

void setScripted(bool on);
bool scripted();
// Queues the answer to the next window shown through this seam.
void answer(Answer a);
int pendingAnswers();
void clearAnswers();

const QList<Record> &history();
void clearHistory();
// Used by the message boxes to add what they showed.
void record(const Record &r);

} // namespace Modal
