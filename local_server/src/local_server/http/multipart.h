#pragma once

#include <QByteArray>
#include <QString>

#include "local_server/http/spooled_body.h"

#include <optional>
#include <vector>

namespace local_server {

struct FormPart {
    QString name;
    QString fileName; // empty for a text field
    QByteArray contentType;
    qint64 offset = 0; // where the part's contents lie in the body
    qint64 size = 0;
    QByteArray text; // the contents of a text field (not of a file)
};

// A multipart/form-data body (boundary quoted or not). Throws a 400 ApiError on anything malformed,
// a field that comes twice, or a text field over kMaxTextBytes.
class MultipartForm {
public:
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;

    static MultipartForm parse(const QByteArray& contentType, const QByteArray& body);
    // The body of a request to an upload route, read from its file.
    static MultipartForm parse(const QByteArray& contentType, const SpooledBody& body);

    const FormPart* part(const QString& name) const;
    std::optional<QString> text(const QString& name) const;

private:
    std::vector<FormPart> parts_;
};

} // namespace local_server
