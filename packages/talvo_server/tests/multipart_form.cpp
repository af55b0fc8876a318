/*
 * Splits a multipart/form-data body into FormPart values so tests can inspect what a client
 * uploaded. The boundary comes from the Content-Type, each part's name, filename and content type
 * come from its header lines, and everything after the blank line is the part body. A Content-Type
 * without a boundary yields an empty list.
 */
#include "multipart_form.h"

#include <QRegularExpression>

QList<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
    const auto match = QRegularExpression(QStringLiteral(R"re(boundary="?([^";]+)"?)re")).match(QString::fromLatin1(contentType));
    QList<FormPart> parts;
    if (!match.hasMatch()) {
        return parts;
    }
    const QByteArray delimiter = "--" + match.captured(1).toLatin1();
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        const qsizetype start = pos + delimiter.size();
        // A delimiter followed directly by "--" is the closing one, so parsing stops there.
        if (body.mid(start, 2) == "--") {
            break;
        }
        const qsizetype next = body.indexOf(delimiter, start);
        if (next < 0) {
            break;
        }
        // For example, if the delimiter ends at offset 10 and the next one begins at 50, the chunk
        // runs from 12 for 36 bytes, leaving out both line breaks.
        const QByteArray chunk = body.mid(start + 2, next - start - 4);  // drop CRLF after the delimiter and before the next
        const qsizetype headerEnd = chunk.indexOf("\r\n\r\n");
        FormPart part;
        // Splitting on LF alone leaves a trailing CR on each line, which trimmed() removes.
        for (const QByteArray& line : chunk.left(headerEnd).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                const auto name = QRegularExpression(QStringLiteral(R"re(\bname="([^"]*)")re")).match(QString::fromLatin1(l));
                const auto file = QRegularExpression(QStringLiteral(R"re(filename="([^"]*)")re")).match(QString::fromLatin1(l));
                part.name = name.captured(1).toLatin1();
                part.fileName = file.captured(1).toLatin1();
            } else if (l.toLower().startsWith("content-type:")) {
                part.contentType = l.mid(13).trimmed();
            }
        }
        part.body = chunk.mid(headerEnd + 4);
        parts.append(part);
        pos = next;
    }
    return parts;
}
