#pragma once

#include "orvel_utils/utils/text_form.h"

#include <QString>

#include <optional>

namespace orvel {

// An optional value that has been determined. std::optional<SelectedValue<T>> tells "not known yet"
// (nullopt) from "known to be absent" (SelectedValue with no value).
template <typename T>
struct SelectedValue {
    std::optional<T> value;

    SelectedValue() = default;
    explicit SelectedValue(std::optional<T> v) : value(std::move(v)) {}

    bool operator==(const SelectedValue&) const = default;

    QString toString() const {
        return QStringLiteral("SelectedValue(value: ") + textForm(value) + QStringLiteral(")");
    }
};

} // namespace orvel
