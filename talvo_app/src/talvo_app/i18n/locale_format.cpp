/*
 * Formats dates, date-times and durations for a locale, widening two-digit years to four digits.
 */
#include "talvo_app/i18n/locale_format.h"

namespace talvo {
namespace {

// The short date with the full year: "21.12.26" reads as an ambiguous day in a dictation history.
QString shortDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Example: a short format such as "dd.MM.yy" becomes "dd.MM.yyyy". A format that already has
    // yyyy is skipped, since replacing would double it.
    if (!format.contains(QLatin1String("yyyy"))) {
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    }
    return format;
}

} // namespace

QString dateText(const QDate& date, const QLocale& locale) {
    return locale.toString(date, shortDateFormat(locale));
}

QString dateTimeText(const QDateTime& dateTime, const QLocale& locale) {
    const QDateTime local = dateTime.toLocalTime();
    return dateText(local.date(), locale) + QStringLiteral(", ") +
           locale.toString(local.time(), locale.timeFormat(QLocale::ShortFormat));
}

QString durationText(qint64 milliseconds, const QLocale& locale) {
    if (milliseconds < 60'000) {
        return locale.toString(static_cast<double>(milliseconds) / 1000.0, 'f', 1) + QStringLiteral(" s");
    }
    // From a minute on, the value is rounded to whole seconds: 125 400 ms gives 125 s, shown as
    // 2:05 min.
    const qint64 seconds = (milliseconds + 500) / 1000;
    return QStringLiteral("%1:%2 min").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace talvo
