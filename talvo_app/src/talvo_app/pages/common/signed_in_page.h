#pragma once

#include "talvo_app/blocs/navigation_bloc.h"

#include <QWidget>

#include <functional>

namespace talvo {

// The frame of a signed-in screen: the signed-in header, then the page with title and back action
// (`NavigationBloc::goBack` when none is given). `parent` must already sit below the core's providers.
QWidget* signedInPage(const QString& title, QWidget* content, NavigationState current, std::function<void()> onBack,
                      QWidget* parent, const QList<QWidget*>& headerActions = {});

} // namespace talvo

namespace talvo {

// The signed-in header alone (home screen): settings and home actions through navigation.
QWidget* signedInHeader(NavigationState current, QWidget* parent);

} // namespace talvo
