// What each command of the main window opens: a menu item's component name (or a toolbar
// button's, or "TfrmSql" for the console key) mapped to a function that creates the
// window, shows it and frees it. A command with nothing registered is shown disabled.
//
// A window registers itself in its own .cpp file, at namespace scope, in one line:
//     REGISTER_WINDOW("mnListCarb", TfrmListCarb);
// or, for an item of the print menu, the report shown once its period was asked:
//     REGISTER_REPORT("mnPrintChifAff", [](QWidget *owner, const WindowRegistry::ReportRequest &r) { ... });
// or, when the opener sets fields before showing:
//     REGISTER_OPENER("mnListVCR", [](QWidget *owner) {
//         TfrmListVCR w(owner); w.ClientId = -1; Modal::exec(&w); });
#pragma once

#include "ui/Modal.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

namespace WindowRegistry {

// Opens the window of a command; `owner` is the main window (nullptr in some tests).
using Opener = std::function<void(QWidget *owner)>;

// Registers (or replaces) the opener of a command. Returns true so that it can
// initialise a static variable.
bool Register(const QString &command, Opener open);
// Removes a command's opener (tests).
void Unregister(const QString &command);
bool IsRegistered(const QString &command);
// The command's opener; empty when nothing is registered (tests put back what they replace).
Opener Find(const QString &command);
// Runs the command's opener; false when nothing is registered for it.
bool Open(const QString &command, QWidget *owner);
QStringList Commands();

// What a report of the print menu is given once its period dialog was confirmed: the
// period (a report of one day has that day at both ends) and the supplier of the reports
// that ask for one (-1 and empty otherwise).
struct ReportRequest {
    QDate from, to;
    qint64 supplierId = -1;
    QString supplierName{};
};
// Shows a report of the print menu (prepares it, previews it and frees it).
using ReportOpener = std::function<void(QWidget *owner, const ReportRequest &request)>;

bool RegisterReport(const QString &command, ReportOpener open);
void UnregisterReport(const QString &command);
ReportOpener FindReport(const QString &command);

// Creates W with `owner`, shows it modally through the modal seam and frees it: the way
// most commands open their window.
template <typename W>
void ShowModal(QWidget *owner)
{
    auto w = std::make_unique<W>(owner);
    if constexpr (std::is_base_of_v<QDialog, W>) {
        Modal::exec(w.get());
    } else {
        if (!w->isWindow())
            w->setWindowFlags(w->windowFlags() | Qt::Window);
        w->setWindowModality(Qt::ApplicationModal);
        Modal::execWindow(w.get());
    }
}

} // namespace WindowRegistry

#define WINDOW_REGISTRY_CONCAT2(a, b) a##b
#define WINDOW_REGISTRY_CONCAT(a, b) WINDOW_REGISTRY_CONCAT2(a, b)

// Registers at program start the window class W, shown modally, for a command.
#define REGISTER_WINDOW(command, W)                                                                   \
    static const bool WINDOW_REGISTRY_CONCAT(registeredWindow_, __LINE__) =                            \
        WindowRegistry::Register(QStringLiteral(command), &WindowRegistry::ShowModal<W>)

// Registers at program start the report behind an item of the print menu: a function
// taking the owner and the ReportRequest.
#define REGISTER_REPORT(command, ...)                                                                  \
    static const bool WINDOW_REGISTRY_CONCAT(registeredReport_, __LINE__) =                            \
        WindowRegistry::RegisterReport(QStringLiteral(command), __VA_ARGS__)

// Registers at program start any opener (a lambda taking the owner) for a command.
#define REGISTER_OPENER(command, ...)                                                                  \
    static const bool WINDOW_REGISTRY_CONCAT(registeredOpener_, __LINE__) =                            \
        WindowRegistry::Register(QStringLiteral(command), __VA_ARGS__)
