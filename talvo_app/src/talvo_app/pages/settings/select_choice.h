#pragma once

#include "orvel_components/base/modals/select_modal.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace talvo {

// One row of a selection modal: the title, an optional description, and a green check-circle when it
// is the current value (which cannot be chosen again).
QWidget* buildSelectItemTile(const QString& title, const QString& description, bool selected,
                             std::function<void()> onTap);

template <typename T>
struct ChoiceItem {
    T value;
    QString title;
    QString description;
};

// Opens the selection modal for a fixed list; completes with the chosen value, or nothing when dismissed.
template <typename T>
QCoro::Task<std::optional<T>> chooseItem(QWidget* position, QString title, QList<ChoiceItem<T>> items,
                                         std::optional<T> current) {
    QList<T> values;
    for (const auto& item : items) {
        values.append(item.value);
    }
    typename orvel::SelectModal<T>::ItemBuilder builder = [items](const T& value, bool, const QList<T>& selected,
                                                                  std::function<void()> onTap) -> QWidget* {
        for (const auto& item : items) {
            if (item.value == value) {
                return buildSelectItemTile(item.title, item.description, selected.contains(value), std::move(onTap));
            }
        }
        return nullptr;
    };
    const std::optional<T> chosen = co_await orvel::SelectModal<T>::items(position, builder, values, current, title);
    co_return chosen;
}

// Stores a change of the settings record; a failed write is only logged, the new value stays in
// effect for this run.
QCoro::Task<> storeSettingsChanges(std::shared_ptr<AppSettingsBloc> bloc, AppSettingsChanges changes);

// The whole flow of a settings tile with a selection modal.
template <typename T>
QCoro::Task<> chooseAndStore(QPointer<QWidget> position, std::shared_ptr<AppSettingsBloc> bloc, QString title,
                             QList<ChoiceItem<T>> items, T current, std::function<AppSettingsChanges(T)> toChanges) {
    if (!position) {
        co_return;
    }
    const std::optional<T> selected(current);
    QWidget* at = position;
    const std::optional<T> chosen = co_await chooseItem<T>(at, std::move(title), std::move(items), selected);
    if (chosen && *chosen != current) {
        AppSettingsChanges changes = toChanges(*chosen);
        co_await storeSettingsChanges(std::move(bloc), std::move(changes));
    }
}

// A settings tile showing the current choice by its title; a tap opens the selection modal headed
// `pickTitle` and stores the chosen value through `toChanges`.
template <typename T>
QWidget* choiceTile(QWidget* context, std::shared_ptr<AppSettingsBloc> bloc, const QString& title, T current,
                    QList<ChoiceItem<T>> items, QString pickTitle,
                    std::function<AppSettingsChanges(T)> toChanges) {
    orvel::TileOptions options;
    options.title = title;
    for (const auto& item : items) {
        if (item.value == current) {
            options.trailingValue = item.title;
        }
    }
    options.showArrow = true;
    options.onTap = [context, bloc, current, items, pickTitle, toChanges] {
        orvel::fireAndForget(
            chooseAndStore<T>(context->window(), bloc, pickTitle, items, current, toChanges));
    };
    return new orvel::Tile(std::move(options));
}

} // namespace talvo
