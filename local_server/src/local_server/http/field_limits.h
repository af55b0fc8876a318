#pragma once

#include <QString>

namespace local_server::field_limits {

// Longest accepted values in characters, checked before anything else looks at them.
constexpr qsizetype kEmail = 254;
constexpr qsizetype kPassword = 1024;
constexpr qsizetype kName = 200;
constexpr qsizetype kModel = 200;
constexpr qsizetype kText = 1024 * 1024;
constexpr qsizetype kFeedback = 64 * 1024;

// Throws a 400 ApiError FIELD_TOO_LONG naming the field when `value` is longer than `limit`.
void require(const QString& value, qsizetype limit, const QString& field);

} // namespace local_server::field_limits
