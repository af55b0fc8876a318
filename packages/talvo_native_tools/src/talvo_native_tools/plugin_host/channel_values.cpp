/*
 * Converts plugin channel values to QVariant and back, recursing into lists and maps. toQVariant
 * covers every alternative of the value's variant. fromQVariant recognizes only the listed
 * QMetaType ids, and any other type becomes null.
 */
#include "talvo_native_tools/plugin_host/channel_values.h"

#include <QByteArray>
#include <QString>

namespace talvo {

QVariant toQVariant(const plugin_runtime::EncodableValue& value) {
    using namespace plugin_runtime;
    // std::visit picks the branch at compile time. The final else takes the one alternative left,
    // the map.
    return std::visit(
        [](const auto& v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>) {
                return QVariant(v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return QVariant(static_cast<int>(v));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return QVariant(static_cast<qlonglong>(v));
            } else if constexpr (std::is_same_v<T, std::string>) {
                return QString::fromStdString(v);
            } else if constexpr (std::is_same_v<T, ByteArray>) {
                // The bytes are copied into a new QByteArray.
                return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                QVariantList list;
                for (const auto& item : v) list.push_back(toQVariant(item));
                return list;
            } else {
                QVariantMap map;
                for (const auto& [key, item] : v) map.insert(QString::fromStdString(key), toQVariant(item));
                return map;
            }
        },
        value.variant());
}

plugin_runtime::EncodableValue fromQVariant(const QVariant& value) {
    using namespace plugin_runtime;
    // The match is on the exact type id. A QVariant holding a uint, a float or a QStringList falls
    // to the default and becomes null.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
        return static_cast<std::int32_t>(value.toInt());
    case QMetaType::LongLong:
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return ByteArray(bytes.begin(), bytes.end());
    }
    case QMetaType::QVariantList: {
        EncodableList list;
        for (const QVariant& item : value.toList()) list.push_back(fromQVariant(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        EncodableMap map;
        const QVariantMap source = value.toMap();
        // Each key and value is converted. Nested lists and maps recurse through fromQVariant.
        for (auto it = source.begin(); it != source.end(); ++it) map.emplace(it.key().toStdString(), fromQVariant(*it));
        return map;
    }
    default:
        // An invalid QVariant also lands here and becomes the monostate null.
        return {};
    }
}

} // namespace talvo
