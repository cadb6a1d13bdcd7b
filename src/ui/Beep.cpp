/*
 * Sounds the desktop's beep and counts each call made.
 */
#include "ui/Beep.h"

#include <QApplication>

namespace {
int g_beeps = 0;
}

void MessageBeep()
{
    ++g_beeps;
    QApplication::beep();
}

int BeepCount()
{
    return g_beeps;
}
