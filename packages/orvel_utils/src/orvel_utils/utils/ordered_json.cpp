/*
 * Writes a JSON object member by member in insertion order, serialising each key and value with
 * QJsonDocument so quoting and escaping follow Qt's rules.
 */
#include "orvel_utils/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace orvel {
namespace {
QByteArray compact(const QJsonValue& value) {
    // QJsonDocument serialises only arrays and objects, so the value is wrapped in a one-element
    // array and the brackets are cut off: "a" gives ["a"], then "a".
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace

OrderedJsonObject& OrderedJsonObject::insert(const QString& key, const QJsonValue& value) {
    members_.append({key, value});
    return *this;
}

QByteArray OrderedJsonObject::toCompactJson() const {
    QByteArray out("{");
    for (qsizetype i = 0; i < members_.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += compact(members_[i].first) + ':' + compact(members_[i].second);
    }
    return out + '}';
}

QJsonObject OrderedJsonObject::toObject() const {
    QJsonObject object;
    for (const auto& [key, value] : members_) {
        object.insert(key, value);
    }
    return object;
}

} // namespace orvel
