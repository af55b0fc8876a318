#pragma once

#include "plugin_runtime/encodable_value.h"

#include <QVariant>

namespace talvo {

// Channel values as Qt values and back: maps become QVariantMap, lists QVariantList, byte arrays
// QByteArray, texts QString, 32-bit integers int, 64-bit integers qlonglong, null an invalid QVariant.
QVariant toQVariant(const plugin_runtime::EncodableValue& value);
plugin_runtime::EncodableValue fromQVariant(const QVariant& value);

} // namespace talvo
