/*
 * Tests the autostart switch and the Desktop settings tiles. AutostartTest points XDG_CONFIG_HOME
 * at a fresh temporary folder, so Autostart::entryPath resolves inside it and no real user entry
 * is touched; TearDown puts back the value read in SetUp. clickSwitch clicks the centre of the
 * tile's SwitchTile and drains events, so the entry is written or removed before the checks run.
 * The DesktopTiles test lays the tiles out in both brightness modes and checks each visible label
 * fits, wraps or elides, saving a screenshot of each.
 */
#include "talvo_app/desktop/autostart.h"
#include "talvo_app/pages/settings/desktop_tiles.h"

#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/themes/app.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_testing/event_loop.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using talvo::Autostart;

namespace {

// A user's configuration folder of their own, fresh: no autostart folder yet.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails early when the temporary folder could not be made, since every path below depends
        // on it.
        ASSERT_TRUE(config_.isValid());
        previous_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", previous_); }

    // The path the test expects independently of Autostart, so the comparison at 211 checks
    // Autostart's own lookup.
    QString entryPath() const {
        return config_.filePath(QStringLiteral("autostart/app.talvo.Talvo.desktop"));
    }

    QTemporaryDir config_;
    QByteArray previous_;
};

// Returns an empty string when the file cannot be opened or has no Exec= line; mid(5) drops the
// five characters of "Exec=", so "Exec=/bin/talvo --background" yields "/bin/talvo --background".
QString execLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5));
    }
    return {};
}

void clickSwitch(QWidget* tile) {
    // ASSERT_NE returns only from this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    auto switchTile = tile->findChild<orvel::SwitchTile*>();
    ASSERT_NE(switchTile, nullptr);
    QTest::mouseClick(switchTile, Qt::LeftButton, {}, switchTile->rect().center());
    orvel::testing::drainEvents();
}

// The switch writes an entry into the (missing, so created) autostart folder that starts this program
// hidden, and removes it again.
TEST_F(AutostartTest, SwitchWritesAndRemovesTheEntry) {
    // Confirms the autostart folder is absent, so the click below also has to create it.
    ASSERT_FALSE(QFileInfo::exists(config_.filePath(QStringLiteral("autostart"))));
    EXPECT_EQ(Autostart::entryPath(), entryPath());
    EXPECT_FALSE(Autostart::enabled());

    talvo::AutostartTile tile;
    tile.resize(420, tile.sizeHint().height());
    tile.show();
    ASSERT_NO_FATAL_FAILURE(clickSwitch(&tile));
    // On failure the tile's error text is printed to show why no entry appeared.
    ASSERT_TRUE(QFileInfo::exists(entryPath())) << tile.errorText().toStdString();
    EXPECT_TRUE(tile.errorText().isEmpty());
    // The entry starts the running binary itself with --background added.
    EXPECT_EQ(execLine(entryPath()),
              QCoreApplication::applicationFilePath() + QStringLiteral(" --background"));
    // The desktop file is read as INI, so its "Desktop Entry" group is addressed as a key prefix.
    QSettings entry(entryPath(), QSettings::IniFormat);
    EXPECT_EQ(entry.value(QStringLiteral("Desktop Entry/Type")).toString(), QStringLiteral("Application"));
    EXPECT_TRUE(tile.findChild<orvel::SwitchTile*>()->value());

    // A second click turns the switch off, and the entry file is deleted rather than disabled.
    ASSERT_NO_FATAL_FAILURE(clickSwitch(&tile));
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(Autostart::enabled());
}

// When the folder cannot be made (a file sits where it belongs), the settings say so and nothing changes.
TEST_F(AutostartTest, FolderThatCannotBeMadeIsReportedInTheSettings) {
    // A plain file at the folder's path makes creating the autostart folder fail.
    QFile blocker(config_.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    talvo::AutostartTile tile;
    tile.resize(420, 200);
    tile.show();
    ASSERT_NO_FATAL_FAILURE(clickSwitch(&tile));
    // The switch must stay off, since no entry was written.
    EXPECT_FALSE(tile.findChild<orvel::SwitchTile*>()->value())
        << "the switch claims an entry that is not there";
    // The error text must name the path that blocked it.
    EXPECT_TRUE(tile.errorText().contains(config_.filePath(QStringLiteral("autostart"))))
        << tile.errorText().toStdString();
    EXPECT_TRUE(QFileInfo(blocker.fileName()).isFile());
    // Called directly, setEnabled reports the same failure by throwing AutostartError.
    EXPECT_THROW(Autostart::setEnabled(true), talvo::AutostartError);
}

} // namespace

namespace {

// The Desktop section at the narrowest the settings page gives it (the window's 450 minus the page's
// margins), in both themes: every label shows its whole text, wraps it, or elides it with a tooltip.
TEST(DesktopTiles, ShowTheirTextsWholeInBothThemes) {
    // A new column and App are made for each brightness, so the two runs share no widgets.
    for (const auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        auto column = new QWidget;
        auto layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        // The tiles are measured inside an orvel::App in this brightness and the German locale,
        // wrapped around the column.
        orvel::App app(brightness, QLocale(QLocale::German), column);
        for (QWidget* tile : talvo::desktopTiles(column)) {
            layout->addWidget(tile);
        }
        app.resize(418, 480);
        app.show();
        orvel::testing::drainEvents();
        int checked = 0;
        for (QLabel* label : column->findChildren<QLabel*>()) {
            // Hidden or empty labels are skipped and do not count toward the minimum at 280.
            if (!label->isVisible() || label->text().isEmpty()) {
                continue;
            }
            ++checked;
            if (label->wordWrap()) {
                continue; // a wrapped text is shown whole
            }
            // Fits when the text's advance width is no wider than the label's contents rect.
            const bool fits = label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
            // Elided means the text ends with the horizontal ellipsis and a tooltip holds
            // something to show the rest.
            const bool elided = label->text().endsWith(QChar(0x2026)) && !label->toolTip().isEmpty();
            EXPECT_TRUE(fits || elided) << label->text().toStdString() << " is cut at " << label->width() << " px";
        }
        // Fewer than three checked labels means the tiles were not found or not shown, which would
        // let the loop pass vacuously.
        EXPECT_GE(checked, 3) << "the tiles' titles were not found";
        const QString name = brightness == orvel::Brightness::light ? QStringLiteral("light") : QStringLiteral("dark");
        // Screenshots go to TALVO_ARTIFACTS, or the temp folder when it is unset, as
        // settings-desktop-light.png and settings-desktop-dark.png.
        EXPECT_TRUE(app.grab().save(qEnvironmentVariable("TALVO_ARTIFACTS", QDir::tempPath()) +
                                    QStringLiteral("/settings-desktop-%1.png").arg(name)));
    }
}

} // namespace
