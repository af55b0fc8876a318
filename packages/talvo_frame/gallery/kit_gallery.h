#pragma once

#include "orvel_components/themes/app.h"

#include <QLocale>

namespace orvel {
class ToastHost;
class Button;
} // namespace orvel

namespace talvo {

// The kit gallery of one theme: every component on one page inside the desktop frame.
struct KitGallery {
    orvel::App* app = nullptr;
    orvel::ToastHost* toasts = nullptr;
    orvel::Button* primaryButton = nullptr;
    QWidget* page = nullptr;
};

KitGallery buildKitGallery(orvel::Brightness brightness, const QLocale& locale = QLocale(QLocale::German));
// A few toasts so that their look shows in the gallery.
void showSampleToasts();

} // namespace talvo
