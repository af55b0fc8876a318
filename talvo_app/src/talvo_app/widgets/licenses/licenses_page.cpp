#include "talvo_app/widgets/licenses/licenses_page.h"

#include "talvo_frame/desktop_header.h"

#include "orvel_components/base/other/text_helpers.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/container/page_container.h"
#include "orvel_components/themes/app_theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace talvo {
namespace {

QString readResource(const QString& path) {
    QFile file(path);
    // A resource that is missing or cannot be read gives an empty string, which callers treat as
    // not bundled.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The package's copyright file followed by the common licences it refers to.
QString fullText(const LicenseEntry& entry) {
    QString text = entry.text;
    // The capture must end in a letter, digit, '+' or '-', so a full stop that ends a sentence is
    // not part of the name; e.g. ".../common-licenses/GPL-2." captures "GPL-2".
    static const QRegularExpression reference(QStringLiteral("/usr/share/common-licenses/([A-Za-z0-9.+-]*[A-Za-z0-9+-])"));
    QStringList seen;
    for (const auto& match : reference.globalMatch(entry.text)) {
        const QString name = match.captured(1);
        if (seen.contains(name)) {
            continue;
        }
        seen << name;
        const QString common = bundledCommonLicense(name);
        if (!common.isEmpty()) {
            text += QStringLiteral("\n\n──── %1 ────\n\n").arg(name) + common;
        }
    }
    return text;
}

} // namespace

QList<LicenseEntry> bundledLicenses() {
    QList<LicenseEntry> entries;
    // An index that is missing or is not a JSON array gives an empty array, so the page then shows
    // no library tiles.
    const QJsonArray index = QJsonDocument::fromJson(readResource(QStringLiteral(":/licenses/index.json")).toUtf8()).array();
    for (const QJsonValue& value : index) {
        const QJsonObject object = value.toObject();
        LicenseEntry entry{object.value(QStringLiteral("name")).toString(), object.value(QStringLiteral("package")).toString(),
                           readResource(QStringLiteral(":/licenses/") + object.value(QStringLiteral("file")).toString())};
        // Entries whose file is missing or empty are dropped, so every tile index points at an
        // entry with text.
        if (!entry.text.isEmpty()) {
            entries.append(entry);
        }
    }
    return entries;
}

QString bundledCommonLicense(const QString& name) {
    // A name that contains a slash is refused, so the lookup cannot reach files outside the common
    // licence folder.
    if (name.contains(QLatin1Char('/'))) {
        return {};
    }
    return readResource(QStringLiteral(":/licenses/common/") + name);
}

LicensesPage::LicensesPage(const QString& applicationName, QWidget* parent) : QWidget(parent), entries_(bundledLicenses()) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DesktopHeader(orvel::AppTheme::of(parent).brightness, {}));

    stack_ = new QStackedWidget;
    // The list: application name and version, then one tile per library.
    auto list = new QWidget;
    auto listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(4);
    auto name = new QLabel(applicationName);
    QFont nameFont = name->font();
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    listColumn->addWidget(name);
    auto version = new orvel::AppVersionText;
    version->setAlignment(Qt::AlignCenter);
    listColumn->addWidget(version);
    for (int i = 0; i < entries_.size(); ++i) {
        orvel::TileOptions options;
        options.title = entries_[i].name;
        options.subtitle = entries_[i].package;
        options.showArrow = true;
        // i is captured by value; entries_ does not change after construction, so each tile's
        // index stays valid.
        options.onTap = [this, i] { showEntry(i); };
        listColumn->addWidget(new orvel::Tile(std::move(options)));
    }
    listColumn->addStretch(1);
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new orvel::LimitedContainerPadded(list));
    // Stack index 0 is the list and index 1 is the detail view; showEntry, isShowingEntry and back
    // all depend on this order.
    stack_->addWidget(scroll);

    // One licence text.
    auto detail = new QWidget;
    auto detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(16, 0, 16, 16);
    detailTitle_ = new QLabel;
    QFont titleFont = detailTitle_->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    detailTitle_->setFont(titleFont);
    detailColumn->addWidget(detailTitle_);
    detailText_ = new QPlainTextEdit;
    detailText_->setReadOnly(true);
    detailText_->setFrameShape(QFrame::NoFrame);
    detailText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    detailText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    detailColumn->addWidget(detailText_, 1);
    stack_->addWidget(new orvel::LimitedContainer(detail));

    column->addWidget(new orvel::PageContainer(QStringLiteral("Lizenzen"), stack_, orvel::PageHeaderBackAction{[this] { back(); }}),
                      1);
}

void LicensesPage::showEntry(int index) {
    // An out-of-range index is ignored and the current view stays as it is.
    if (index < 0 || index >= entries_.size()) {
        return;
    }
    detailTitle_->setText(entries_[index].name);
    detailText_->setPlainText(fullText(entries_[index]));
    stack_->setCurrentIndex(1);
}

bool LicensesPage::isShowingEntry() const { return stack_->currentIndex() == 1; }

QString LicensesPage::shownText() const { return detailText_->toPlainText(); }

void LicensesPage::back() {
    if (isShowingEntry()) {
        stack_->setCurrentIndex(0);
    } else {
        // On the list view, back closes this widget.
        close();
    }
}

} // namespace talvo
