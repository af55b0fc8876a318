/*
 * Builds the page frame. PageHeaderSymbolAction makes icon buttons, PageHeader lays out back
 * button, title and actions in one 48-pixel row, and PageContainer stacks that header above the
 * content. The title colour comes from the theme of the App found above the header, so it is
 * reapplied whenever the palette or parent changes.
 */
#include "orvel_components/container/page_container.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

Tappable* PageHeaderSymbolAction(const QString& icon, const QString& tooltip, std::function<void()> onTap,
                                 QWidget* parent) {
    SimpleTappable::Options options;
    options.tooltip = tooltip;
    options.padding = QMargins(6, 6, 6, 6);
    auto button = new SimpleTappable(new IconView(icon, 24), std::move(onTap), options, parent);
    // The button gets the tooltip as its accessible name, since the icon child is only painted.
    button->setAccessibleName(tooltip);
    return button;
}

PageHeader::PageHeader(const QString& title, std::optional<PageHeaderBackAction> back, const QList<QWidget*>& actions,
                       QWidget* parent)
    : QWidget(parent) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 12, 4);
    row->setSpacing(4);
    if (back) {
        auto onBack = back->onBack;
        // Without a callback, the back button closes the header's parent widget, which inside a
        // PageContainer is the page itself.
        back_ = PageHeaderSymbolAction(QStringLiteral("arrow_back"), QString(), [this, onBack] {
            if (onBack) {
                onBack();
            } else if (QWidget* page = parentWidget()) {
                page->close();
            }
        }, this);
        back_->setAccessibleName(QCoreApplication::translate("PageContainer", "Zurück"));
        row->addWidget(back_);
    } else {
        row->addSpacing(8);
    }
    title_ = new QLabel(title, this);
    QFont f = title_->font();
    f.setPixelSize(18);
    f.setWeight(QFont::Bold);
    title_->setFont(f);
    title_->setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy and stretch 1 make a long title get clipped instead of
    // widening the header, and keep the actions at the right end.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_, 1);
    for (QWidget* action : actions) {
        row->addWidget(action);
    }
    setFixedHeight(48);
    restyle();
}

void PageHeader::restyle() {
    QPalette p = title_->palette();
    p.setColor(QPalette::WindowText, AppTheme::of(this).pagePrimary);
    title_->setPalette(p);
}

void PageHeader::changeEvent(QEvent* event) {
    // AppTheme::of walks up to the nearest App, so the colour set in the constructor can be the
    // light default until the header sits in its tree.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        restyle();
    }
    QWidget::changeEvent(event);
}

PageContainer::PageContainer(const QString& title, QWidget* content, std::optional<PageHeaderBackAction> back,
                             const QList<QWidget*>& actions, QWidget* parent)
    : QWidget(parent), header_(new PageHeader(title, std::move(back), actions, this)), content_(content) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    if (content_) {
        column->addWidget(content_, 1);
    }
}

} // namespace orvel
