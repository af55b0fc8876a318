// Animations that run only while something changes: page changes on the transparent surface (the old
// page fades out above the new one and is gone afterwards, leaving the new page fully opaque) and the
// progress indicator, which rests while it is not shown.
#include "test_window.h"

#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/utils/transparent_surface.h"
#include "orvel_utils/data_subject/data_subject_builder.h"

#include "orvel_testing/event_loop.h"

#include <QAbstractAnimation>

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::drainEvents;
using orvel::testing::near;
using orvel::testing::pixelAt;
using orvel::testing::runUntil;

namespace {

// Page colours indexed by the value in pageIndex. colouredPage indexes this list directly, so
// pageIndex must stay in 0..2, which holds because the tests only add 0, 1 and 2.
const QList<QColor> kPageColours{QColor(220, 30, 30), QColor(30, 30, 220), QColor(30, 180, 30)};

// Builds the page for one index. The object name "page-N" lets tests tell which page is shown.
// autoFillBackground paints the palette's Window colour, so the centre pixel identifies the page.
QWidget* colouredPage(QWidget* context, int index) {
    auto page = new QWidget(context);
    page->setObjectName(QStringLiteral("page-%1").arg(index));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kPageColours[index]);
    page->setPalette(palette);
    return page;
}

// Holds what each test needs: the subject whose value picks the page, the surface whose content
// rebuilds on each new value, and the window showing the surface.
struct Fixture {
    DataSubject<int> pageIndex{0};
    TransparentSurface* surface = new TransparentSurface;
    std::unique_ptr<App> window;

    // The content is set before the window is shown and events are drained. Each test therefore
    // starts with page 0 on screen and no change pending.
    Fixture() {
        surface->setContent(new DataSubjectBuilder<int>(pageIndex, colouredPage));
        window = orvel::testing::makeWindow(surface, QSize(300, 200));
        drainEvents();
    }
    // Relies on the surface's content being the RebuildingWidget set in the constructor; its
    // content() is the page built for the current value.
    QWidget* shownPage() const { return static_cast<RebuildingWidget*>(surface->content())->content(); }
    QColor centre() const { return pixelAt(surface, surface->rect().center()); }
    // Counts animations anywhere under the window that are in the Running state, with each
    // comparison adding 0 or 1. A result of zero means nothing keeps ticking while idle.
    int runningAnimations() const {
        int running = 0;
        for (auto animation : window->findChildren<QAbstractAnimation*>()) {
            running += animation->state() == QAbstractAnimation::Running;
        }
        return running;
    }
};

} // namespace

// Without a change to pageIndex there is no fading picture and no running animation, and the
// centre shows page 0's colour.
TEST(TransparentSurface, NothingFadesOrRunsWhileThePageStays) {
    Fixture f;
    EXPECT_EQ(f.surface->fadingPicture(), nullptr);
    EXPECT_EQ(f.runningAnimations(), 0);
    EXPECT_TRUE(near(f.centre(), kPageColours[0]));
}

TEST(TransparentSurface, ANewPageCrossFadesAndEndsFullyShown) {
    Fixture f;
    f.pageIndex.add(1);
    // The fading picture is checked only after the new page is in place.
    ASSERT_TRUE(runUntil([&] { return f.shownPage()->objectName() == QStringLiteral("page-1"); }));
    FadingPicture* fading = f.surface->fadingPicture();
    ASSERT_NE(fading, nullptr) << "the old page fades out";
    EXPECT_EQ(fading->geometry(), f.shownPage()->geometry());
    EXPECT_TRUE(f.shownPage()->isVisible());
    // Clicks already reach the new page through the fading picture.
    EXPECT_EQ(f.surface->childAt(f.surface->rect().center()), f.shownPage());

    // Half-way the two pages are blended: neither colour alone.
    ASSERT_TRUE(runUntil([&] { return f.surface->fadingPicture() && f.surface->fadingPicture()->opacity() < 0.7; }));
    // Sampled once the picture's opacity has fallen below 0.7. The tolerance of 20 requires the
    // blend to differ by more than 20 in some channel from each page colour.
    const QColor midway = f.centre();
    EXPECT_FALSE(near(midway, kPageColours[0], 20)) << midway.name().toStdString();
    EXPECT_FALSE(near(midway, kPageColours[1], 20)) << midway.name().toStdString();

    // Allows up to three seconds for the fade to end and the picture to go. drainEvents then lets
    // the final repaint land before the centre is sampled.
    ASSERT_TRUE(runUntil([&] { return f.surface->fadingPicture() == nullptr; }, std::chrono::seconds(3)));
    drainEvents();
    EXPECT_TRUE(near(f.centre(), kPageColours[1])) << f.centre().name().toStdString();
    EXPECT_EQ(f.runningAnimations(), 0);
}

// Two changes in a row, with no return to the event loop between them.
TEST(TransparentSurface, QuickSuccessiveChangesLeaveOnlyTheLastPage) {
    Fixture f;
    f.pageIndex.add(1);
    f.pageIndex.add(2);
    ASSERT_TRUE(runUntil([&] { return f.shownPage()->objectName() == QStringLiteral("page-2"); }));
    // Only one FadingPicture child may exist once page 2 is shown, although there were two
    // changes.
    EXPECT_EQ(f.surface->findChildren<FadingPicture*>().size(), 1) << "one picture at a time";
    ASSERT_TRUE(runUntil([&] { return f.surface->findChildren<FadingPicture*>().isEmpty(); }, std::chrono::seconds(3)));
    drainEvents();
    EXPECT_TRUE(near(f.centre(), kPageColours[2])) << f.centre().name().toStdString();
    // Older pages may still exist as children, but none of them may remain visible.
    for (const QString& old : {QStringLiteral("page-0"), QStringLiteral("page-1")}) {
        for (QWidget* page : f.surface->findChildren<QWidget*>(old)) {
            EXPECT_FALSE(page->isVisible()) << old.toStdString();
        }
    }
    EXPECT_EQ(f.runningAnimations(), 0);
}

// The window is hidden before the change, so no fading picture is created.
TEST(TransparentSurface, AChangeWhileHiddenHasNothingToFade) {
    Fixture f;
    f.window->hide();
    f.pageIndex.add(1);
    ASSERT_TRUE(runUntil([&] { return f.shownPage()->objectName() == QStringLiteral("page-1"); }));
    EXPECT_EQ(f.surface->fadingPicture(), nullptr);
}

// isSpinning follows whether the spinner is effectively shown. It is false before the window
// appears, false after hiding the spinner or its whole window, and true again after show.
TEST(ProgressIndicator, SpinsOnlyWhileShown) {
    auto home = new QWidget;
    auto spinner = new ProgressIndicator(28, home);
    EXPECT_FALSE(spinner->isSpinning()) << "not on screen yet";
    auto window = orvel::testing::makeWindow(home, QSize(100, 100));
    drainEvents();
    EXPECT_TRUE(spinner->isSpinning());
    spinner->hide();
    EXPECT_FALSE(spinner->isSpinning());
    spinner->show();
    EXPECT_TRUE(spinner->isSpinning());
    window->hide();
    EXPECT_FALSE(spinner->isSpinning()) << "a hidden window's spinner rests";
}
