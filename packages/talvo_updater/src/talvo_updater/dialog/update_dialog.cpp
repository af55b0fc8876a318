#include "orvel_utils/utils/routing.h"
#include "talvo_updater/dialog/update_presenter.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace talvo {
namespace {

QDialog* baseDialog(QVBoxLayout*& layout) {
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Talvo"));
    dialog->setObjectName(QStringLiteral("updateDialog"));
    layout = new QVBoxLayout(dialog);
    return dialog;
}

// Feed texts are shown as they are: plain text, never markup.
QLabel* addLabel(QVBoxLayout* layout, const QString& objectName, const QString& text,
                 Qt::TextFormat format = Qt::PlainText) {
    auto* label = new QLabel(text);
    label->setTextFormat(format);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A message and an OK button.
QWidget* createMessageDialog(const QString& message) {
    QVBoxLayout* layout = nullptr;
    auto* dialog = baseDialog(layout);
    addLabel(layout, QStringLiteral("message"), message);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("close"));
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    return dialog;
}

} // namespace

bool isWebAddress(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    return parsed.isValid() && (parsed.scheme() == QLatin1String("https") || parsed.scheme() == QLatin1String("http")) &&
           !parsed.host().isEmpty();
}

std::optional<QString> downloadPage(const AppcastItem& item) {
    for (const auto& candidate : {item.link.value_or(QString()), item.enclosureUrl}) {
        if (isWebAddress(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

QWidget* createUpToDateDialog(const QString& currentVersion) {
    return createMessageDialog(
        QStringLiteral("Talvo ist auf dem neuesten Stand (Version %1).").arg(currentVersion));
}

QWidget* createCheckFailedDialog(const QString& reason) {
    auto* dialog = createMessageDialog(QStringLiteral("Es konnte nicht nach Updates gesucht werden."));
    auto* layout = static_cast<QVBoxLayout*>(dialog->layout());
    layout->insertWidget(1, [&] {
        auto* label = new QLabel(reason);
        label->setTextFormat(Qt::PlainText);
        label->setObjectName(QStringLiteral("reason"));
        label->setWordWrap(true);
        return label;
    }());
    return dialog;
}

QWidget* createUpdateAvailableDialog(const AppcastItem& item, const QString& currentVersion,
                                     std::function<bool(const QString&)> openUrl) {
    QVBoxLayout* layout = nullptr;
    auto* dialog = baseDialog(layout);
    addLabel(layout, QStringLiteral("message"),
             QStringLiteral("Eine neue Version von Talvo ist verfügbar: %1 (installiert: %2).")
                 .arg(item.displayVersion(), currentVersion));
    if (item.releaseNotesLink && isWebAddress(*item.releaseNotesLink)) {
        auto* notes = addLabel(layout, QStringLiteral("releaseNotes"),
                               QStringLiteral("<a href=\"%1\">Versionshinweise</a>")
                                   .arg(QUrl(*item.releaseNotesLink).toString(QUrl::FullyEncoded).toHtmlEscaped()),
                               Qt::RichText);
        QObject::connect(notes, &QLabel::linkActivated, dialog, [openUrl](const QString& link) {
            if (isWebAddress(link)) {
                openUrl(link);
            }
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* later = new QPushButton(QStringLiteral("Später"));
    later->setObjectName(QStringLiteral("close"));
    QObject::connect(later, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(later);
    if (const auto page = downloadPage(item)) {
        auto* download = new QPushButton(QStringLiteral("Herunterladen"));
        download->setObjectName(QStringLiteral("download"));
        download->setDefault(true);
        QObject::connect(download, &QPushButton::clicked, dialog, [dialog, openUrl, url = *page] {
            openUrl(url);
            dialog->accept();
        });
        buttons->addWidget(download);
    }
    layout->addLayout(buttons);
    return dialog;
}

void DialogUpdatePresenter::showUpToDate(const QString& currentVersion) {
    createUpToDateDialog(currentVersion)->show();
}

void DialogUpdatePresenter::showCheckFailed(const QString& reason) {
    createCheckFailedDialog(reason)->show();
}

void DialogUpdatePresenter::showUpdateAvailable(const AppcastItem& item, const QString& currentVersion) {
    createUpdateAvailableDialog(item, currentVersion, &orvel::Routing::launchUrl)->show();
}

} // namespace talvo
