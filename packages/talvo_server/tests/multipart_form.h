#pragma once

#include <QByteArray>
#include <QList>

// One part of a multipart/form-data body as a server would read it.
struct FormPart {
    QByteArray name;
    QByteArray fileName;  // empty for text fields
    QByteArray contentType;
    QByteArray body;
};

// Parses the body with the boundary named in the request's content type (quoted or not).
QList<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);
