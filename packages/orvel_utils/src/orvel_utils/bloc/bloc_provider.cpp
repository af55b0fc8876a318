/*
 * Builds widgets that wrap a child in a layout with no margins, and finds a bloc by walking parent
 * widgets up from a context to the nearest provider whose definer has the asked-for type.
 * MultiBlocProvider nests providers from the last definer inward, so the first definer ends up
 * outermost.
 */
#include "orvel_utils/bloc/bloc_provider.h"

#include <QVBoxLayout>

namespace orvel {

QString blocProviderNotFoundText(const QString& t) {
    return QStringLiteral("A BlocProvider ancestor with Type BlocProvider<%1> should be given in the widget tree.\n"
                          "If this is not true this propably means that BlocProvider.of<%1>(context)\n"
                          "was called while no BlocProvider with Type of %1 was created in an \n"
                          "ancestor widget.")
        .arg(t);
}

BlocProvider::BlocProvider(BlocDefiner definer, QWidget* child, QWidget* parent)
    : QWidget(parent), definer_(std::move(definer)), child_(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null child gives an empty provider that still publishes its bloc.
    if (child_) {
        layout->addWidget(child_);
    }
}

std::shared_ptr<BlocBase> BlocProvider::lookUp(const QWidget* context, std::type_index type) {
    // The context itself is checked first, and the nearest match wins. A null context returns
    // nullptr.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* provider = dynamic_cast<const BlocProvider*>(w); provider && provider->definer_.type() == type) {
            return provider->definer_.bloc();
        }
    }
    return nullptr;
}

BlocProvider* MultiBlocProvider::build(const std::vector<BlocDefiner>& definers, QWidget* child, QWidget* parent) {
    QWidget* current = child;
    BlocProvider* outer = nullptr;
    // Goes through the definers in reverse: for [A, B], B wraps the child first, then A wraps B,
    // and A is returned.
    for (auto it = definers.rbegin(); it != definers.rend(); ++it) {
        outer = new BlocProvider(*it, current);
        current = outer;
    }
    if (!outer) {
        throw std::invalid_argument("MultiBlocProvider needs at least one BlocDefiner");
    }
    // Only the outermost provider needs a parent; each inner one was reparented by the layout it
    // was added to.
    if (parent) {
        outer->setParent(parent);
    }
    return outer;
}

} // namespace orvel
