#pragma once

#include "talvo_db/app/tables/schema.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace talvo {

// An INSERT of the present columns (DEFAULT VALUES when there are none) that returns the stored row.
QString insertReturningSql(const QString& table, const QStringList& columns, const QString& returning);

// The database a DAO belongs to; a DAO outliving its database is a programming error.
template <typename Db>
std::shared_ptr<Db> lockDatabase(const std::weak_ptr<Db>& database) {
    if (auto db = database.lock()) {
        return db;
    }
    throw std::logic_error("The database of this data access object was closed");
}

} // namespace talvo
