#pragma once

#include "talvo_db/app/tables/companions.h"

#include <QCoroTask>

#include <memory>

namespace talvo {

class AppDatabase;

class AppSessionsDao : public std::enable_shared_from_this<AppSessionsDao> {
public:
    static std::shared_ptr<AppSessionsDao> create(std::weak_ptr<AppDatabase> database);

    // Inserts one row and returns it (id assigned by the database, timestamps from the column defaults).
    QCoro::Task<AppSession> insertAppSession(AppSessionsTableCompanion companion);

private:
    explicit AppSessionsDao(std::weak_ptr<AppDatabase> database) : database_(std::move(database)) {}
    std::weak_ptr<AppDatabase> database_;
};

} // namespace talvo
