#pragma once

#include <QDateTime>
#include <QLocale>

namespace talvo {

// Dates, times and durations as the user interface's language writes them, in one place:
// "21.12.2026, 15:59" / "12/21/2026, 3:59 PM"; "13,4 s" / "13.4 s"; "2:05 min" from a minute on.
QString dateTimeText(const QDateTime& dateTime, const QLocale& locale);
QString dateText(const QDate& date, const QLocale& locale);
QString durationText(qint64 milliseconds, const QLocale& locale);

} // namespace talvo
