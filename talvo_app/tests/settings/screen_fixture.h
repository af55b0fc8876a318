#pragma once

#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"
#include "talvo_app/blocs/hid/hid_bloc.h"

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_components/base/modals/modal.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/store/file_store/file_store.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/utils/db_utils.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/themes/app.h"
#include "orvel_testing/event_loop.h"
#include "orvel_utils/utils/routing.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace talvo::testing {

inline QString artifactsDir() {
    QString dir = qEnvironmentVariable("TALVO_ARTIFACTS");
    if (dir.isEmpty()) {
        dir = QDir::current().absoluteFilePath(QStringLiteral("artifacts"));
    }
    QDir().mkpath(dir);
    return dir;
}

// Saves what the window shows now and returns it.
inline QImage screenshot(QWidget* window, const QString& name) {
    orvel::testing::drainEvents();
    const QImage image = window->grab().toImage();
    const QString file = QDir(artifactsDir()).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(file));
    std::cout << "screenshot: " << file.toStdString() << std::endl;
    return image;
}

// The root navigator of the tests: keeps every pushed page and shows it over the window.
class RecordingNavigator : public orvel::PageNavigator {
public:
    explicit RecordingNavigator(QWidget* window) : window_(window) {}
    QCoro::Task<QVariant> push(QWidget* page) override {
        pages.append(page);
        page->setParent(window_);
        // As the program's navigator: the page covers the screen below it.
        page->setAutoFillBackground(true);
        page->setGeometry(window_->rect());
        page->show();
        page->raise();
        co_return QVariant();
    }
    QList<QPointer<QWidget>> pages;

private:
    QWidget* window_;
};

// findChild for widget classes without their own meta-object (qobject_cast would take any widget).
template <typename T>
QList<T*> findAll(QWidget* root, bool visibleOnly = false) {
    QList<T*> found;
    if (!root) {
        return found;
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto match = dynamic_cast<T*>(widget); match && (!visibleOnly || widget->isVisible())) {
            found.append(match);
        }
    }
    return found;
}
template <typename T>
T* findOne(QWidget* root, bool visibleOnly = true) {
    const QList<T*> found = findAll<T>(root, visibleOnly);
    return found.isEmpty() ? nullptr : found.first();
}

inline void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << "clicking a hidden widget";
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    orvel::testing::drainEvents();
}

// The visible tile with this title below `root`.
inline orvel::Tile* tileTitled(QWidget* root, const QString& title) {
    for (orvel::Tile* tile : root->findChildren<orvel::Tile*>()) {
        if (tile->titleLabel()->text() == title && tile->isVisible()) {
            return tile;
        }
    }
    return nullptr;
}

inline orvel::ModalOverlay* openModal(QWidget* window) {
    for (auto overlay : window->findChildren<orvel::ModalOverlay*>()) {
        if (overlay->isVisible()) {
            return overlay;
        }
    }
    return nullptr;
}

// Whether some visible label below `root` shows exactly this text.
inline bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) {
            return true;
        }
    }
    return false;
}

// A backend for a loopback port where nothing listens: for screens that never reach the server.
inline std::shared_ptr<TalvoBackendBloc> unreachableBackend() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    auto auth = orvel::OrvelAuthBloc::create(QUrl(url + QStringLiteral("/auth")), std::make_shared<orvel::testing::MemoryKeyValueStore>());
    return orvel::testing::await(TalvoBackendBloc::create(auth, ServerConfig::custom(url)));
}

// The real dictation bloc over a database and a recordings folder of the test's own.
struct DictationParts {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<RecordingFileStore> fileStore;
    std::shared_ptr<DictationBloc> bloc;
    std::shared_ptr<HidBloc> hid;

    void make(std::shared_ptr<AppSettingsBloc> settings, std::shared_ptr<TalvoBackendBloc> backend) {
        database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(dir.filePath(QStringLiteral("app_db_v1.sqlite"))));
        const AppSession session = orvel::testing::await(database->appSessionsDao()->insertAppSession({}));
        fileStore = std::make_shared<RecordingFileStore>(orvel::getCommonFileStore({.basePath = dir.filePath(QStringLiteral("support"))}));
        bloc = DictationBloc::create(database, session, std::move(settings), std::move(backend), fileStore);
        hid = HidBloc::create(DictationTrigger::forBloc(bloc), nullptr);
    }
};

} // namespace talvo::testing
