/*
 * Builds the INSERT ... RETURNING text for DAOs: each column name is put in double quotes and each
 * value becomes a ? placeholder that is bound later. For example, {a, b} gives ("a", "b") VALUES
 * (?, ?). With no columns, DEFAULT VALUES is used instead of an empty list.
 */
#include "talvo_db/app/dao/dao_support.h"

namespace talvo {

QString insertReturningSql(const QString& table, const QStringList& columns, const QString& returning) {
    if (columns.isEmpty()) {
        return QStringLiteral("INSERT INTO \"") + table + QStringLiteral("\" DEFAULT VALUES RETURNING ") + returning;
    }
    QStringList quoted;
    QStringList placeholders;
    for (const auto& c : columns) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        placeholders << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"") + table + QStringLiteral("\" (") + quoted.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + placeholders.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING ") +
           returning;
}

} // namespace talvo
