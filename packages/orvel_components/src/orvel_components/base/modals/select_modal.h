/*
 * Chooses one item of any type T in a modal. SelectModal::items shows a fixed list, and
 * SelectModal::stream shows a list fed by a DataSubject. Both go through run(), which builds a
 * SelectModalView that asks for item widgets by index. Those widgets are read from a list shared
 * with the stream listener. When the view reports an index, run() stores that item and closes the
 * modal with a valid value. An invalid close value means the modal was dismissed, and the task
 * then completes with nothing.
 */
#pragma once

#include "orvel_components/base/modals/modal.h"
#include "orvel_components/localizations/components_localizations.h"

#include "orvel_utils/data_subject/data_subject.h"

#include <QPointer>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace orvel {

// direct reports an item as soon as it is tapped; confirm marks it first and reports it when
// Select is pressed.
enum class SelectType { direct, confirm };

// The list part of a selection modal, independent of the item type: it asks for each item's widget by
// index and reports the chosen index.
class SelectModalView : public QWidget {
    Q_OBJECT

public:
    using BuildItem = std::function<QWidget*(int index, bool marked, std::function<void()> onTap)>;

    // The optional extra widget sits below the list and above the Select button.
    SelectModalView(SelectType type, BuildItem buildItem, std::function<void(int index)> onChosen,
                    QWidget* extra = nullptr, QWidget* parent = nullptr);
    // Before the first call the view shows a progress indicator.
    void setCount(int count);
    // Returns -1 while nothing is marked.
    int marked() const { return marked_; }
    class Button* selectButton() const { return select_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    SelectType type_;
    BuildItem buildItem_;
    std::function<void(int)> onChosen_;
    QVBoxLayout* list_;
    class Button* select_ = nullptr;
    // -1 until setCount is called, which keeps the progress indicator showing.
    int count_ = -1;
    int marked_ = -1;
};

QWidget* buildSelectModalPage(const QString& title, SelectModalView* view, const ModalCloser& close);

// Choice of one item of type T; completes with the chosen item, or nothing when dismissed.
template <typename T>
class SelectModal {
public:
    // Receives the item, whether it is the marked one (confirm type only), the currently selected values
    // and the tap callback.
    using ItemBuilder = std::function<QWidget*(const T& item, bool marked, const QList<T>& selected,
                                               std::function<void()> onTap)>;

    // With an empty title the page shows the localized "select" text.
    static QCoro::Task<std::optional<T>> items(QWidget* position, ItemBuilder itemBuilder, QList<T> items,
                                               std::optional<T> selected, QString title = QString(),
                                               SelectType type = SelectType::direct) {
        auto current = std::make_shared<QList<T>>(std::move(items));
        std::function<QWidget*(const ModalCloser&)> noExtra;
        co_return co_await run(position, std::move(itemBuilder), current, selected, title, type, nullptr,
                               std::move(noExtra));
    }

    // The list comes from the source, so the view shows the progress indicator until the source
    // delivers a list. The extra builder receives the modal's closer, so its widget can close the
    // modal.
    static QCoro::Task<std::optional<T>> stream(QWidget* position, ItemBuilder itemBuilder,
                                                DataSubject<QList<T>>& source, std::optional<T> selected,
                                                std::function<QWidget*(const ModalCloser&)> extra = {},
                                                SelectType type = SelectType::direct) {
        auto current = std::make_shared<QList<T>>();
        co_return co_await run(position, std::move(itemBuilder), current, selected, QString(), type, &source,
                               std::move(extra));
    }

private:
    static QCoro::Task<std::optional<T>> run(QWidget* position, ItemBuilder itemBuilder,
                                             std::shared_ptr<QList<T>> current, std::optional<T> selected,
                                             QString title, SelectType type, DataSubject<QList<T>>* source,
                                             std::function<QWidget*(const ModalCloser&)> extra) {
        // chosen is written by the view's callback and read after show() completes, so it is
        // shared instead of living in the page closure.
        auto chosen = std::make_shared<std::optional<T>>();
        // The view is shared through a QPointer so the stream listener can reach it once it exists
        // and skip it once it is deleted.
        auto view = std::make_shared<QPointer<SelectModalView>>();
        // Holds at most one value, the preselected item, which every item builder receives.
        const QList<T> selectedSet = selected ? QList<T>{*selected} : QList<T>{};
        const bool isStream = source != nullptr;
        Modal modal;
        const QString shownTitle = title.isEmpty() ? ComponentsLocalizations::of(position).select : title;
        modal.body.pageBuilder = [=](const ModalCloser& close) -> QWidget* {
            auto build = [=](int index, bool marked, std::function<void()> onTap) {
                // Items are read from current at build time, so a rebuild after a stream update
                // uses the newest list.
                return itemBuilder(current->at(index), marked, selectedSet, std::move(onTap));
            };
            auto onChosen = [=](int index) {
                *chosen = current->at(index);
                // Any valid value tells run() that an item was chosen; the item itself travels
                // through chosen.
                close(true);
            };
            auto created = new SelectModalView(type, build, onChosen, extra ? extra(close) : nullptr);
            *view = created;
            // A fixed list has its count set at once; a streamed one waits for the first list from
            // the source.
            if (!isStream) {
                created->setCount(static_cast<int>(current->size()));
            }
            return buildSelectModalPage(shownTitle, created, close);
        };
        // The subscription is held in the coroutine frame, so it lasts until show() completes.
        std::optional<Subscription> subscription;
        if (source) {
            // Each list replaces current before the count changes, so the rebuild that setCount
            // starts reads the new items.
            subscription.emplace(source->listen([current, view](const QList<T>& list) {
                *current = list;
                if (*view) {
                    (*view)->setCount(static_cast<int>(list.size()));
                }
            }));
        }
        const QVariant closed = co_await Modal::show(std::move(modal), position);
        // Dismissing the modal (an invalid value) yields nullopt even if an item had been marked.
        if (!closed.isValid()) {
            co_return std::nullopt;
        }
        co_return *chosen;
    }
};

} // namespace orvel
