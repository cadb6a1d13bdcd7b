// Shared routines every window uses: amounts as text, cutting decimals, padding, number
// checks, dates as text, report period headings, amounts in French words, the stamp duty
// and its formula.
#pragma once

#include "kernel/Amount.h"

#include <QDate>
#include <QString>
#include <QTime>

// Process-wide formats: "." before decimals, blanks between thousands, dates DD/MM/YYYY.
// Also pins the C library's numeric locale, which Qt takes from the environment on Unix.
void SetFrenchFormats();

QString FormatAmount(Amount amount);      // "-1 234 567.89": blanks between thousands, 2 decimals, cut
QString FormatIntAmount(long long value); // "1 234 567"
// The widest texts FormatAmount and FormatIntAmount give a negative number of `integerDigits`
// digits before the separator: "-999 999.99" and "-999 999" for 6.
QString WidestAmountText(int integerDigits);
QString WidestIntText(int integerDigits);
// A number's text with a blank between every group of three digits of its integer part.
QString GroupThousands(const QString &integerDigits);

Amount TruncDecimals(int n, Amount x);    // cut after n decimals

QString PadLeft(const QString &s, const QString &pad, int length);
QString PadRight(const QString &s, const QString &pad, int length);
bool IsNumeric(const QString &s);
QString DigitsOnly(const QString &s);
int YearOfDate(const QDate &d);

// Dates and times as the program reads and prints them.
QString DateToStr(const QDate &d);        // "DD/MM/YYYY"
QString TimeToStr(const QTime &t);        // "HH:MM"
QDate StrToDate(const QString &s);        // invalid date when the text is not DD/MM/YYYY

QString PeriodCaption(const QDate &from, const QDate &to);

QString HundredsToWords(const QString &s);
// Throws std::out_of_range for one billion and above, which the words cannot express.
QString AmountInWords(Amount amount);

// The stamp duty of a document of `ht` before tax and `tva` of tax by the formula set. A
// formula that cannot be computed gives none, and is noted for the user (Notices::Note).
Amount StampDuty(Amount ht, Amount tva);
// The formula with HT, TVA and TTC taken from `ht` and `tva`: result text, or "E".
QString EvalFormula(const QString &formula, Amount ht, Amount tva);
QString EvalFlatExpression(const QString &expression); // result text, or "E"
