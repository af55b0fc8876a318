// talvo-kit-gallery: every component of the kit in the light and the dark theme, side by side.
//   talvo-kit-gallery                 show the window
//   talvo-kit-gallery --save DIR      write gallery-light.png and gallery-dark.png into DIR and exit
#include "kit_gallery.h"

#include "orvel_components/base/toasts/toast_host.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const qsizetype save = arguments.indexOf(QStringLiteral("--save"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Talvo kit gallery"));
    auto layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QList<talvo::KitGallery> galleries;
    for (auto brightness : {orvel::Brightness::light, orvel::Brightness::dark}) {
        talvo::KitGallery gallery = talvo::buildKitGallery(brightness);
        layout->addWidget(gallery.app);
        galleries.append(gallery);
    }
    // Each host draws the toasts of its own side: show the samples once per host.
    for (const auto& gallery : galleries) {
        orvel::ToastBuilder::installPresenter(gallery.toasts);
        talvo::showSampleToasts();
        orvel::ToastBuilder::uninstallPresenter(gallery.toasts);
    }
    window.resize(1440, 1500);
    if (save < 0) {
        window.show();
        return QApplication::exec();
    }
    const QDir directory(arguments.value(save + 1, QStringLiteral(".")));
    directory.mkpath(QStringLiteral("."));
    window.show();
    QApplication::processEvents();
    galleries[0].app->grab().save(directory.filePath(QStringLiteral("gallery-light.png")));
    galleries[1].app->grab().save(directory.filePath(QStringLiteral("gallery-dark.png")));
    return 0;
}
