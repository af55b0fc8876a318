#pragma once

#include "talvo_db/app_settings/logical_key.h"

#include <QList>
#include <QString>

namespace talvo {

// The text a hotkey is shown as: modifiers first, then the other keys, joined with " + ".
QString parseHotkey(const QList<LogicalKey>& keys);

} // namespace talvo
