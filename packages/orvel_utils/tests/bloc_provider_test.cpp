/*
 * Tests how BlocProvider::of climbs a widget's parents to the nearest provider holding a bloc of
 * the requested type. It also checks that MultiBlocProvider::build nests one provider per definer
 * with the first definer outermost, and the text thrown when no ancestor provides the type.
 */
#include "orvel_utils/bloc/bloc_provider.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace demo {
struct BlocA : orvel::BlocBase {};
struct BlocB : orvel::BlocBase {};
struct BlocC : orvel::BlocBase {};
struct Missing : orvel::BlocBase {};
} // namespace demo

using orvel::BlocDefiner;
using orvel::BlocProvider;

TEST(BlocProvider, NestedDefinersAreFoundFromInsideAndTheFirstIsOutermost) {
    auto a = std::make_shared<demo::BlocA>();
    auto b = std::make_shared<demo::BlocB>();
    auto c = std::make_shared<demo::BlocC>();
    auto* child = new QLabel;
    // The unique_ptr owns only the outermost provider, which is the Qt parent of the nested
    // providers and the label.
    std::unique_ptr<BlocProvider> root(
        orvel::MultiBlocProvider::build({BlocDefiner(a), BlocDefiner(b), BlocDefiner(c)}, child));

    EXPECT_EQ(root->definer().bloc(), a);
    EXPECT_EQ(BlocProvider::of<demo::BlocA>(child), a);
    EXPECT_EQ(BlocProvider::of<demo::BlocB>(child), b);
    EXPECT_EQ(BlocProvider::of<demo::BlocC>(child), c);
    // The label's direct parent holds the last definer, so the list maps outermost to innermost: A
    // wraps B wraps C wraps the label.
    auto* providerOfC = dynamic_cast<BlocProvider*>(child->parentWidget());
    ASSERT_NE(providerOfC, nullptr);
    EXPECT_EQ(providerOfC->definer().bloc(), c);
    // A lookup that starts at a provider still climbs past it to ancestors for other types.
    EXPECT_EQ(BlocProvider::of<demo::BlocA>(providerOfC), a);
}

TEST(BlocProvider, TheNearestProviderWins) {
    auto outer = std::make_shared<demo::BlocA>();
    auto inner = std::make_shared<demo::BlocA>();
    auto* child = new QLabel;
    auto* innerProvider = new BlocProvider(BlocDefiner(inner), child);
    // The stack root becomes innerProvider's parent, so climbing from the label reaches the inner
    // provider first.
    BlocProvider root(BlocDefiner(outer), innerProvider);
    EXPECT_EQ(BlocProvider::of<demo::BlocA>(child), inner);
    // Two providers holding different bloc instances of the same type report that dependents
    // should be notified.
    EXPECT_TRUE(innerProvider->updateShouldNotify(root));
}

TEST(BlocProvider, MissingProviderThrowsTheFourLineText) {
    QLabel orphan;
    try {
        // The orphan label has no parent, so the climb ends at once and of throws
        // BlocProviderNotFound.
        BlocProvider::of<demo::Missing>(&orphan);
        FAIL() << "expected a throw";
    } catch (const orvel::BlocProviderNotFound& e) {
        EXPECT_STREQ(e.what(),
                     "A BlocProvider ancestor with Type BlocProvider<Missing> should be given in the widget tree.\n"
                     "If this is not true this propably means that BlocProvider.of<Missing>(context)\n"
                     "was called while no BlocProvider with Type of Missing was created in an \n"
                     "ancestor widget.");
    }
}
