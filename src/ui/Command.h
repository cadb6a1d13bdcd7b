// Every command the user gives runs guarded: an exception escaping it is shown in the
// standard error box and the program goes on. Connect handlers through Command():
//     connect(btnNew, &QPushButton::clicked, this, Command(this, &TfrmX::btnNewClick));
// A command that has already told the user why it stops calls Abort(), which ends it
// without a further message.
#pragma once

#include <exception>
#include <functional>

// Ends the current command silently (the user has been told already).
class AbortCommand : public std::exception {
public:
    const char *what() const noexcept override { return "Opération abandonnée"; }
};

[[noreturn]] void Abort();

// Runs `f`; an exception is shown with ShowError (AbortCommand silently). Returns false
// when `f` did not run to its end. What the ground floor noted for the user on the way is
// told at the end of the outermost command (TellNotes).
bool RunCommand(const std::function<void()> &f);

// Tells the user, each in the platform's error box, what the ground floor noted on the way
// (Notices::Note) and nobody told yet.
void TellNotes();

// Shows the exception being handled (call from a catch block): its message in the
// standard error box, nothing for AbortCommand.
void ShowCurrentException();

// A slot for connect() that runs `method` of `obj` guarded; signal arguments are dropped.
template <typename T>
auto Command(T *obj, void (T::*method)())
{
    return [obj, method] { RunCommand([obj, method] { (obj->*method)(); }); };
}

// A slot for connect() that runs any callable without arguments guarded.
template <typename F>
auto Command(F f)
{
    return [f = std::move(f)] { RunCommand(f); };
}
