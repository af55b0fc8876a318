/*
 * Refuses an over-long field with a 400 FIELD_TOO_LONG error that names the field and its limit.
 */
#include "local_server/http/field_limits.h"

#include "local_server/http/api_error.h"

using namespace Qt::StringLiterals;

namespace local_server::field_limits {

void require(const QString& value, qsizetype limit, const QString& field) {
    // QString::size counts UTF-16 code units, so a character outside the BMP counts as two toward
    // the limit.
    if (value.size() <= limit)
        return;
    throw ApiError(400, u"FIELD_TOO_LONG"_s,
                   u"The field \"%1\" is longer than %2 characters."_s.arg(field).arg(limit));
}

} // namespace local_server::field_limits
