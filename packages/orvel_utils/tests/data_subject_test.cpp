/*
 * Tests DataSubject, which holds a current value and queues it and each later add to listeners
 * through the event loop, so drainEvents is what runs deliveries. It also covers SelectedValue
 * equality and text, Utils::ifNotNull, and the builder widgets that replace their single built
 * child whenever a subject delivers.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "orvel_utils/data_subject/selected_value.h"
#include "orvel_utils/utils/if_not_null.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using orvel::DataSubject;
using orvel::SelectedValue;
using orvel::testing::drainEvents;

TEST(DataSubject, DeliversAsynchronouslyInOrderAndRepeatsEqualValues) {
    DataSubject<int> subject(0);
    std::vector<int> seen;
    // The listener lives as long as the returned subscription; listen queues the current value 0
    // for it first.
    auto sub = subject.listen([&](const int& v) { seen.push_back(v); });
    subject.add(1);
    subject.add(1);
    subject.add(2);
    EXPECT_TRUE(seen.empty()) << "a listener never runs inside listen or add";
    EXPECT_EQ(subject.value(), 2) << "value reflects add at once";
    drainEvents();
    // 0 comes from the replay at listen, and both adds of 1 arrive, so equal values are not
    // collapsed.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2}));
}

TEST(DataSubject, LateListenerGetsOnlyTheCurrentValueThenLaterOnes) {
    DataSubject<int> subject(0);
    subject.add(1);
    subject.add(2);
    subject.add(3);
    // Deliveries drained with no listener are not kept for listeners added later.
    drainEvents();
    std::vector<int> seen;
    auto sub = subject.listen([&](const int& v) { seen.push_back(v); });
    subject.add(4);
    drainEvents();
    // Only the value current at listen time, 3, is replayed; 1 and 2 are gone, then 4 arrives
    // normally.
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
}

TEST(DataSubject, CancelledSubscriptionDropsQueuedDeliveries) {
    DataSubject<int> subject(0);
    std::vector<int> seen;
    {
        auto sub = subject.listen([&](const int& v) { seen.push_back(v); });
        subject.add(1);
    }
    drainEvents();
    EXPECT_TRUE(seen.empty());
}

TEST(DataSubject, CloseStopsDeliveryAndRefusesAdd) {
    DataSubject<int> subject(0);
    std::vector<int> seen;
    auto sub = subject.listen([&](const int& v) { seen.push_back(v); });
    subject.add(1);
    // Closing after add but before draining discards both the replay of 0 and the delivery of 1.
    subject.close();
    drainEvents();
    EXPECT_TRUE(seen.empty());
    // Once closed, add throws std::logic_error instead of being ignored.
    EXPECT_THROW(subject.add(2), std::logic_error);
}

TEST(DataSubject, EveryListenerSeesEveryValueInOrder) {
    DataSubject<QString> subject(QStringLiteral("a"));
    QStringList first, second;
    auto s1 = subject.listen([&](const QString& v) { first << v; });
    auto s2 = subject.listen([&](const QString& v) { second << v; });
    subject.add(QStringLiteral("b"));
    drainEvents();
    EXPECT_EQ(first, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(second, first);
}

TEST(SelectedValue, EqualityAndTextForm) {
    std::optional<SelectedValue<QString>> unknown;
    std::optional<SelectedValue<QString>> none = SelectedValue<QString>();
    EXPECT_EQ(SelectedValue<QString>(), SelectedValue<QString>(std::nullopt));
    // An absent optional differs from a present SelectedValue holding no value, so the two states
    // stay distinct.
    EXPECT_NE(unknown, none);
    EXPECT_NE(SelectedValue<QString>(QStringLiteral("x")), SelectedValue<QString>());
    EXPECT_EQ(SelectedValue<QString>().toString(), QStringLiteral("SelectedValue(value: null)"));
    EXPECT_EQ(SelectedValue<int>(5).toString(), QStringLiteral("SelectedValue(value: 5)"));
}

TEST(Utils, IfNotNull) {
    EXPECT_EQ(orvel::Utils::ifNotNull(std::optional<int>(2), [](int v) { return v * 3; }), 6);
    // An empty optional skips the function and yields nullopt.
    EXPECT_EQ(orvel::Utils::ifNotNull(std::optional<int>(), [](int v) { return v * 3; }), std::nullopt);
}

namespace {
// Returns the text of the first QLabel among the builder's descendants, or an empty string when
// there is none.
QString labelText(QWidget* builder) {
    auto* label = builder->findChild<QLabel*>();
    return label ? label->text() : QString();
}
} // namespace

TEST(DataSubjectBuilder, BuildsFromTheCurrentValueAndRebuildsOnDelivery) {
    DataSubject<int> subject(7);
    int builds = 0;
    orvel::DataSubjectBuilder<int> builder(subject, [&](QWidget* parent, const int& v) {
        ++builds;
        return new QLabel(QString::number(v), parent);
    });
    // The builder builds from the subject's current value inside its constructor, before any event
    // is processed.
    EXPECT_EQ(labelText(&builder), QStringLiteral("7"));
    drainEvents();
    // The replay of 7 arriving after the first build does not build again, so builds stays at 1.
    EXPECT_EQ(builds, 1) << "the replayed current value does not build twice";
    subject.add(8);
    drainEvents();
    EXPECT_EQ(labelText(&builder), QStringLiteral("8"));
    // A rebuild replaces the old label instead of adding a second one beside it.
    EXPECT_EQ(builder.findChildren<QLabel*>().size(), 1);
}

// Content built after the screen takes the builder's place in the Tab order, not the end of it, and a
// rebuild leaves the keyboard on the control at the same place.
TEST(DataSubjectBuilder, RebuiltContentKeepsItsPlaceInTheTabOrderAndTheFocus) {
    DataSubject<int> count(0);
    QWidget window;
    auto column = new QVBoxLayout(&window);
    auto first = new QLineEdit;
    first->setObjectName(QStringLiteral("first"));
    column->addWidget(first);
    // The build function ignores its parent argument and returns a row with no parent; the
    // tab-order checks below rely on the builder placing it inside the window.
    column->addWidget(new orvel::DataSubjectBuilder<int>(count, [](QWidget*, const int& n) {
        auto row = new QWidget;
        auto buttons = new QVBoxLayout(row);
        for (int i = 0; i < n; ++i) {
            auto button = new QPushButton(QString::number(i));
            button->setObjectName(QStringLiteral("button %1").arg(i));
            button->setFocusPolicy(Qt::StrongFocus);
            buttons->addWidget(button);
        }
        return row;
    }));
    auto last = new QLineEdit;
    last->setObjectName(QStringLiteral("last"));
    column->addWidget(last);
    window.show();
    QApplication::setActiveWindow(&window);
    // Walks the focus chain from first, naming widgets that take Tab focus, and stops after six
    // names or when the chain wraps back to first.
    const auto tabOrder = [&] {
        QStringList names;
        for (QWidget* w = first; names.size() < 6; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus) {
                names << w->objectName();
            }
            if (w->nextInFocusChain() == first) {
                break;
            }
        }
        return names;
    };
    // For n = 3 the expected order is first, button 0, button 1, button 2, last: the new buttons
    // sit between the two line edits.
    for (const int n : {2, 3}) {
        count.add(n);
        drainEvents();
        QStringList expected{QStringLiteral("first")};
        for (int i = 0; i < n; ++i) {
            expected << QStringLiteral("button %1").arg(i);
        }
        expected << QStringLiteral("last");
        EXPECT_EQ(tabOrder(), expected);
    }
    window.findChild<QPushButton*>(QStringLiteral("button 1"))->setFocus();
    // Adding 3 while the count is already 3 still delivers and rebuilds, and focus must land on
    // the new button with the same name.
    count.add(3);
    drainEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("button 1"));
}

TEST(CombinedDataSubjectBuilder, RebuildsWithTheLatestOfBoth) {
    DataSubject<int> a(1);
    DataSubject<QString> b(QStringLiteral("x"));
    // The callback gets the latest value of each subject, so a delivery from either one rebuilds
    // with the other's last value.
    orvel::CombinedDataSubjectBuilder<int, QString> builder(a, b, [](QWidget* parent, const int& x, const QString& y) {
        return new QLabel(QString::number(x) + y, parent);
    });
    EXPECT_EQ(labelText(&builder), QStringLiteral("1x"));
    a.add(2);
    drainEvents();
    EXPECT_EQ(labelText(&builder), QStringLiteral("2x"));
    b.add(QStringLiteral("y"));
    drainEvents();
    EXPECT_EQ(labelText(&builder), QStringLiteral("2y"));
}
