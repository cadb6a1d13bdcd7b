// The ground floor's hourglass and information window, put on screen here (see
// kernel/Notices.h). Handed over while the program loads, before anything runs.
#include "kernel/Notices.h"
#include "ui/Messages.h"
#include "ui/frmInfos.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TfrmInfos *g_info = nullptr;

void infoOn(const QString &text)
{
    delete g_info;
    g_info = new TfrmInfos;
    g_info->lInfos->setText(text);
    g_info->pBar->hide();
    g_info->show();
}

void infoOff()
{
    delete std::exchange(g_info, nullptr);
}

[[maybe_unused]] const bool g_handedOver = [] {
    Notices::Display d;
    d.waitOn = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    d.waitOff = [] { QGuiApplication::restoreOverrideCursor(); };
    d.infoOn = infoOn;
    d.infoOff = infoOff;
    Notices::SetDisplay(d);
    return true;
}();

} // namespace
