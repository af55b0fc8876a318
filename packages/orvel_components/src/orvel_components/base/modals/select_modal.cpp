/*
 * Builds the list part of selection modals and the page that holds it. SelectModalView keeps an
 * item count and a marked index, and rebuild() recreates every item widget from them through the
 * BuildItem callback, so each state change ends in a rebuild. In direct mode a tap reports its
 * index through onChosen at once. In confirm mode a tap only marks the item, and the Select button
 * reports the marked index. buildSelectModalPage places a finished view as the single section of
 * the standard modal page.
 */
#include "orvel_components/base/modals/select_modal.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

SelectModalView::SelectModalView(SelectType type, BuildItem buildItem, std::function<void(int)> onChosen,
                                 QWidget* extra, QWidget* parent)
    : QWidget(parent), type_(type), buildItem_(std::move(buildItem)), onChosen_(std::move(onChosen)) {
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(12);
    auto listHolder = new QWidget(this);
    list_ = new QVBoxLayout(listHolder);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(4);
    column->addWidget(listHolder);
    if (extra) {
        column->addWidget(extra);
    }
    // Only the confirm type gets a Select button, right-aligned by the stretch in front of it.
    if (type_ == SelectType::confirm) {
        select_ = new Button(ComponentsLocalizations::of(this).select, nullptr, ButtonType::primary, QString(), this);
        auto row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(select_);
        column->addLayout(row);
    }
    rebuild();
}

void SelectModalView::setCount(int count) {
    count_ = count;
    // A mark past the new end is dropped: with marked 2, setCount(2) leaves indices 0 and 1, so
    // marked becomes -1. A negative count also clears any mark.
    if (marked_ >= count_) {
        marked_ = -1;
    }
    rebuild();
}

void SelectModalView::changeEvent(QEvent* event) {
    // The button label is localized text, so it is set again when the locale changes.
    if (event->type() == QEvent::LocaleChange && select_) {
        select_->setLabel(ComponentsLocalizations::of(this).select);
    }
    QWidget::changeEvent(event);
}

void SelectModalView::rebuild() {
    // Every rebuild removes all item widgets, or the progress indicator, and adds fresh ones from
    // the current count and mark.
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // The tapped item may be the one being replaced: it goes once its event is handled.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    // A negative count means the items are not known yet, so a centred spinner stands in for the
    // list.
    if (count_ < 0) {
        list_->addWidget(new ProgressIndicator, 0, Qt::AlignHCenter);
    } else {
        for (int i = 0; i < count_; ++i) {
            // An item is flagged as marked only in confirm mode; in direct mode every item gets
            // false.
            list_->addWidget(buildItem_(i, type_ == SelectType::confirm && i == marked_, [this, i] {
                if (type_ == SelectType::direct) {
                    onChosen_(i);
                } else {
                    // The rebuild redraws the newly marked item with marked set to true and the
                    // previous one with false.
                    marked_ = i;
                    rebuild();
                }
            }));
        }
    }
    if (select_) {
        // The mark is copied, so the callback reports the index marked at this rebuild; each
        // rebuild binds the button again, and with no mark it gets no callback.
        const int marked = marked_;
        select_->setOnPressed(marked >= 0 ? std::function<void()>([this, marked] { onChosen_(marked); }) : nullptr);
    }
}

QWidget* buildSelectModalPage(const QString& title, SelectModalView* view, const ModalCloser& close) {
    ModalBody body;
    body.title = title;
    // The view already exists, so the section ignores the closer and returns the same widget.
    body.content = {[view](const ModalCloser&) -> QWidget* { return view; }};
    return buildModalPage(body, close);
}

} // namespace orvel
