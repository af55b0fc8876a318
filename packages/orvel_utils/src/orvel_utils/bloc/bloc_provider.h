#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/utils/type_name.h"

#include <QWidget>

#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace orvel {

// Thrown by BlocProvider::of when no provider of the type is above the widget.
class BlocProviderNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString blocProviderNotFoundText(const QString& blocTypeName);

// A bloc together with its static type, as the cores hand them to MultiBlocProvider.
class BlocDefiner {
public:
    template <typename T>
    explicit BlocDefiner(std::shared_ptr<T> bloc)
        : bloc_(std::move(bloc)), type_(typeid(T)), typeName_(orvel::typeName<T>()) {}

    const std::shared_ptr<BlocBase>& bloc() const { return bloc_; }
    std::type_index type() const { return type_; }
    const QString& typeName() const { return typeName_; }

private:
    std::shared_ptr<BlocBase> bloc_;
    std::type_index type_;
    QString typeName_;
};

// A widget in the screen tree that publishes one bloc to everything below it. Look-ups walk the
// QWidget parent chain and do not subscribe to later changes: the cores replace whole subtrees.
class BlocProvider : public QWidget {
public:
    BlocProvider(BlocDefiner definer, QWidget* child, QWidget* parent = nullptr);

    const BlocDefiner& definer() const { return definer_; }
    QWidget* child() const { return child_; }
    bool updateShouldNotify(const BlocProvider& old) const { return old.definer_.bloc() != definer_.bloc(); }

    template <typename T>
    static std::shared_ptr<T> of(const QWidget* context) {
        if (auto found = lookUp(context, typeid(T))) {
            return std::static_pointer_cast<T>(found);
        }
        throw BlocProviderNotFound(blocProviderNotFoundText(typeName<T>()).toStdString());
    }

private:
    static std::shared_ptr<BlocBase> lookUp(const QWidget* context, std::type_index type);

    BlocDefiner definer_;
    QWidget* child_;
};

// Nested providers, the first definer outermost; the child sits inside the last one.
class MultiBlocProvider {
public:
    static BlocProvider* build(const std::vector<BlocDefiner>& definers, QWidget* child,
                               QWidget* parent = nullptr);
};

} // namespace orvel
