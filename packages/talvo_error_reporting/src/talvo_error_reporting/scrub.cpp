#include "talvo_error_reporting/scrub.h"

#include <QRegularExpression>

namespace talvo {

QString scrubErrorText(const QString& input) {
    QString text = input;
    static const struct {
        QRegularExpression pattern;
        QString replacement;
    } rules[] = {
        // Quoted text is whatever the user said or typed (transcripts, names), never our own words.
        {QRegularExpression(QStringLiteral("\"[^\"]*\"|“[^”]*”|'[^']{4,}'")), QStringLiteral("\"[text]\"")},
        {QRegularExpression(QStringLiteral("[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}")),
         QStringLiteral("[email]")},
        {QRegularExpression(QStringLiteral("(?i)\\b(bearer|basic)\\s+[^\\s,;]+")), QStringLiteral("\\1 [redacted]")},
        {QRegularExpression(QStringLiteral("(?i)\\b([a-z_\\-]*(token|password|passwd|secret|key|auth|code|session)[a-z_\\-]*)"
                                           "(\\s*[:=]\\s*)[^\\s,;&]+")),
         QStringLiteral("\\1\\3[redacted]")},
        {QRegularExpression(QStringLiteral("(https?://[^\\s?#]+)[?#][^\\s]*")), QStringLiteral("\\1")},
        {QRegularExpression(QStringLiteral("\\b[A-Za-z0-9_\\-]{24,}(\\.[A-Za-z0-9_\\-]+)*")), QStringLiteral("[redacted]")},
    };
    for (const auto& rule : rules) {
        text.replace(rule.pattern, rule.replacement);
    }
    return text;
}

} // namespace talvo
