#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace orvel {

// A JSON object that keeps its members in the order they were added (QJsonObject sorts them), for
// stored and sent forms whose member order is fixed.
class OrderedJsonObject {
public:
    OrderedJsonObject& insert(const QString& key, const QJsonValue& value);
    QByteArray toCompactJson() const;
    QJsonObject toObject() const;

private:
    QList<QPair<QString, QJsonValue>> members_;
};

} // namespace orvel
