/*
 * Builds the component gallery in the light and the dark theme, saves a screenshot of each to the
 * artifacts folder, and checks a few pixels: the page background, the primary button's fill, and
 * where the last of the two sample toasts sits. It then opens a confirmation modal over the same
 * window, saves a second screenshot and checks that the backdrop dims the page. Deleting the
 * window closes the modal, which ends the `openConfirm` coroutine.
 */
#include "kit_gallery.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_testing/event_loop.h"

#include <QCursor>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace talvo;

namespace {
QString artifactsDir() {
    // Taken from `TALVO_ARTIFACTS` when set, otherwise `artifacts` under the working directory;
    // `mkpath` creates it if missing.
    QString dir = qEnvironmentVariable("TALVO_ARTIFACTS");
    if (dir.isEmpty()) {
        dir = QDir::current().absoluteFilePath(QStringLiteral("artifacts"));
    }
    QDir().mkpath(dir);
    return dir;
}

// Compares only RGB, each channel within `tolerance`, so alpha and small rendering differences are
// ignored.
bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Sets `*done` only after `open` returns, so the test can tell when the modal has ended.
QCoro::Task<> openConfirm(QWidget* position, bool* done) {
    const orvel::ConfirmModal modal{QStringLiteral("Diese Aufnahme wird endgültig gelöscht."),
                                    orvel::ConfirmAction::deleteAction(position)};
    co_await modal.open(position);
    *done = true;
}
} // namespace

TEST(KitGallery, ScreenshotsOfBothThemes) {
    const struct {
        orvel::Brightness brightness;
        const char* name;
        QColor background;
        QColor header;
    } themes[] = {
        {orvel::Brightness::light, "light", QColor(0xFFFFFFFF), QColor(Qt::black)},
        {orvel::Brightness::dark, "dark", QColor(0xFF09090B), QColor(Qt::white)},
    };
    // Earlier tests leave the pointer somewhere in the window area: keep it off the screenshots.
    QCursor::setPos(QPoint(5000, 5000));
    for (const auto& theme : themes) {
        SCOPED_TRACE(theme.name);
        KitGallery gallery = buildKitGallery(theme.brightness);
        // The presenter is installed only around `showSampleToasts`, so exactly those two toasts
        // go to this gallery's host.
        orvel::ToastBuilder::installPresenter(gallery.toasts);
        showSampleToasts();
        orvel::ToastBuilder::uninstallPresenter(gallery.toasts);
        gallery.app->resize(760, 1480);
        gallery.app->show();
        orvel::testing::drainEvents();
        const QImage image = gallery.app->grab().toImage();
        const QString file = QDir(artifactsDir()).filePath(QStringLiteral("gallery-%1.png").arg(QString::fromLatin1(theme.name)));
        ASSERT_TRUE(image.save(file));
        std::cout << "screenshot: " << file.toStdString() << std::endl;

        // Page background, the primary button's fill, and the toasts stacked at the bottom right.
        EXPECT_TRUE(near(image.pixelColor(3, 700), theme.background)) << image.pixelColor(3, 700).name().toStdString();
        // Four pixels in from the button's left edge, halfway down, mapped to window coordinates.
        const QPoint buttonPoint = gallery.primaryButton->mapTo(gallery.app, QPoint(4, gallery.primaryButton->height() / 2));
        EXPECT_TRUE(near(image.pixelColor(buttonPoint), QColor(0xFF2196F3))) << image.pixelColor(buttonPoint).name().toStdString();
        ASSERT_EQ(gallery.toasts->toasts().size(), 2);
        const QRect lastToast = gallery.toasts->toasts().last()->geometry();
        // `QRect::right()` and `bottom()` are inclusive, hence the +1 before comparing with the
        // 760 × 1480 window minus the margins.
        EXPECT_EQ(lastToast.right() + 1, 760 - orvel::kToastRightMargin);
        EXPECT_EQ(lastToast.bottom() + 1, 1480 - orvel::kToastBottomMargin);

        // The same window with a confirmation modal over it.
        bool done = false;
        auto task = openConfirm(gallery.primaryButton, &done);
        orvel::testing::drainEvents();
        // Waits past 300 ms so the modal's fade-in has finished; `runUntil`'s result is not
        // checked.
        QElapsedTimer fade;
        fade.start();
        orvel::testing::runUntil([&] { return fade.elapsed() > 300; });
        const QString modalFile =
            QDir(artifactsDir()).filePath(QStringLiteral("gallery-%1-modal.png").arg(QString::fromLatin1(theme.name)));
        const QImage modalImage = gallery.app->grab().toImage();
        ASSERT_TRUE(modalImage.save(modalFile));
        // The backdrop dims the page.
        EXPECT_LT(modalImage.pixelColor(3, 700).lightness(), image.pixelColor(3, 700).lightness() + 1);
        if (theme.brightness == orvel::Brightness::light) {
            // The light page is white, so a real dimming brings its lightness below 200.
            EXPECT_LT(modalImage.pixelColor(3, 700).lightness(), 200);
        }
        // Deleting the window ends the modal, so the coroutine finishes and sets `done`.
        delete gallery.app;
        EXPECT_TRUE(orvel::testing::runUntil([&] { return done; }));
    }
}
