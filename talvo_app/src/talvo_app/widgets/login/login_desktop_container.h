#pragma once

#include "talvo_frame/desktop_container.h"

#include <functional>

namespace talvo {

// Frame of the e-mail pages: settings opens the signed-out settings, the logo returns to the overview.
// `context` is where the login navigation is found.
class LoginDesktopContainer : public DesktopContainer {
public:
    LoginDesktopContainer(QWidget* context, const QString& title, std::function<void()> backAction, QWidget* content,
                          QWidget* parent = nullptr);
};

// The plain header of the overview and terms pages: only the settings button besides the window buttons.
DesktopHeader* loginHeader(QWidget* context);

} // namespace talvo
