// What every window does with its looks: its place and size kept in the INI from one
// opening to the next, the colours of its edit controls, the average size of a character.
#pragma once

#include <QFontMetrics>
#include <QSize>

class QWidget;

void SaveFormPosition(QWidget *window);
void RestoreFormPosition(QWidget *window);
void ColorEditControls(QWidget *panel, bool enabled);
// Average width of the 52 letters and the height of the text.
QSize AverageCharSize(const QFontMetrics &fm);
