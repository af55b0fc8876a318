/*
 * Parses a multipart/form-data body into named parts, either from memory or from a spooled upload
 * file. parse walks the body from delimiter to delimiter, hands each span to parsePart to read its
 * headers and placement, and refuses duplicate names. Text fields are copied out, while file parts
 * keep only an offset and size into the body, so a caller can read them from the file later.
 */
#include "local_server/http/multipart.h"

#include "local_server/http/api_error.h"

#include <QByteArrayList>
#include <QFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// The value of `key` in a header parameter list such as `form-data; name="file"`.
QByteArray parameter(const QByteArray& header, const QByteArray& key) {
    // Keys are compared lowercased, so callers pass lowercase keys. One pair of surrounding quotes
    // is stripped: name="file" gives file.
    for (QByteArray item : header.split(';')) {
        item = item.trimmed();
        const auto equals = item.indexOf('=');
        if (equals < 0 || item.left(equals).trimmed().toLower() != key) continue;
        QByteArray value = item.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1).chopped(1);
        return value;
    }
    return {};
}

FormPart parsePart(const QByteArray& body, qsizetype start, qsizetype end) {
    const QByteArray raw = QByteArray::fromRawData(body.constData() + start, end - start);
    const auto headerEnd = raw.indexOf("\r\n\r\n");
    // Only a header end that is found is measured, so an over-long header block is reported before
    // the missing-end case.
    if (headerEnd > 16 * 1024)
        throw ApiError::badRequest(u"A multipart part's headers are too long."_s);
    if (headerEnd < 0) throw ApiError::badRequest(u"A multipart part has no header end."_s);
    FormPart part;
    // Lines are split on LF, and trimmed removes the CR. Lines without a colon are skipped, and a
    // repeated header overwrites the earlier one.
    for (const QByteArray& line : raw.left(headerEnd).split('\n')) {
        const auto colon = line.indexOf(':');
        if (colon < 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            part.name = QString::fromUtf8(parameter(value, "name"));
            part.fileName = QString::fromUtf8(parameter(value, "filename"));
        } else if (name == "content-type") {
            part.contentType = value;
        }
    }
    if (part.name.isEmpty()) throw ApiError::badRequest(u"A multipart part has no field name."_s);
    // Contents start after the four bytes of the blank line and end just before the CRLF that
    // precedes the next delimiter.
    part.offset = start + headerEnd + 4;
    part.size = end - part.offset;
    // Only parts without a filename are copied into memory, up to kMaxTextBytes.
    if (part.fileName.isEmpty()) {
        if (part.size > MultipartForm::kMaxTextBytes) {
            throw ApiError::badRequest(
                u"The form field \"%1\" is longer than 1 MiB."_s.arg(part.name.left(100)));
        }
        part.text = QByteArray(body.constData() + part.offset, part.size);
    }
    return part;
}

} // namespace

MultipartForm MultipartForm::parse(const QByteArray& contentType, const QByteArray& body) {
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data")) {
        throw ApiError::badRequest(u"The request must be multipart/form-data."_s);
    }
    const QByteArray boundary = parameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > 200) {
        throw ApiError::badRequest(u"The multipart boundary is missing."_s);
    }
    // Example: boundary XyZ gives the delimiter --XyZ. Each part starts after --XyZ and a CRLF and
    // ends at the next CRLF--XyZ; --XyZ-- ends the body.
    const QByteArray delimiter = "--" + boundary;
    MultipartForm form;
    qsizetype position = body.indexOf(delimiter);
    if (position < 0) throw ApiError::badRequest(u"The multipart body has no parts."_s);
    while (true) {
        position += delimiter.size();
        // Anything after the closing delimiter is ignored.
        if (body.mid(position, 2) == "--") return form; // closing delimiter
        if (body.mid(position, 2) != "\r\n") throw ApiError::badRequest(u"The multipart body is malformed."_s);
        position += 2;
        const qsizetype next = body.indexOf("\r\n" + delimiter, position);
        if (next < 0) throw ApiError::badRequest(u"The multipart body is truncated."_s);
        FormPart part = parsePart(body, position, next);
        if (form.part(part.name)) {
            throw ApiError::badRequest(
                u"The form field \"%1\" comes more than once."_s.arg(part.name.left(100)));
        }
        form.parts_.push_back(std::move(part));
        // Steps past the CRLF, so position lands on the next delimiter.
        position = next + 2;
    }
}

const FormPart* MultipartForm::part(const QString& name) const {
    for (const auto& part : parts_) {
        if (part.name == name) return &part;
    }
    return nullptr;
}

std::optional<QString> MultipartForm::text(const QString& name) const {
    const auto* found = part(name);
    if (!found) return std::nullopt;
    return QString::fromUtf8(found->text);
}

MultipartForm MultipartForm::parse(const QByteArray& contentType, const SpooledBody& body) {
    QFile file(body.path());
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read an upload file");
    // An empty file is not mapped; it goes to the in-memory parser, which refuses it as having no
    // parts.
    if (file.size() == 0)
        return parse(contentType, QByteArray());
    // Mapped rather than read: only the text fields are copied out.
    uchar* mapped = file.map(0, file.size());
    if (!mapped)
        throw std::runtime_error("cannot map an upload file");
    const QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
    // The file is unmapped on both paths; the returned form holds only copied text and offsets,
    // never pointers into the mapping.
    try {
        MultipartForm form = parse(contentType, view);
        file.unmap(mapped);
        return form;
    } catch (...) {
        file.unmap(mapped);
        throw;
    }
}

} // namespace local_server
