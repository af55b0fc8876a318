#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace local_server {

struct FormPart {
    QString name;
    QString fileName; // empty for a text field
    QByteArray contentType;
    QByteArray data;
};

// A multipart/form-data body (boundary quoted or not). Throws a 400 ApiError on anything malformed.
class MultipartForm {
public:
    static MultipartForm parse(const QByteArray& contentType, const QByteArray& body);

    const FormPart* part(const QString& name) const;
    std::optional<QString> text(const QString& name) const;

private:
    std::vector<FormPart> parts_;
};

} // namespace local_server
