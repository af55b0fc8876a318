/*
 * Turns a list of logical keys into the text shown for a hotkey. Each key is looked up in the
 * logical-key table. Unknown keys are skipped, modifier names are translated and placed first, and
 * the other labels follow in their given order.
 */
#include "talvo_app/utils/hotkey_parser.h"

#include "talvo_app/utils/logical_keys.h"

#include <QCoreApplication>
#include <QStringList>

namespace talvo {
namespace {

// Only single ASCII letters and digits count, so "a" is shown as "A", while longer labels such as
// "Space" stay as they are.
bool isLetterOrNumber(const QString& label) {
    if (label.size() != 1) {
        return false;
    }
    const QChar c = label.front();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

} // namespace

QString parseHotkey(const QList<LogicalKey>& keys) {
    QStringList modifiers;
    QStringList others;
    for (const LogicalKey& key : keys) {
        const auto info = LogicalKeys::find(key.keyId);
        if (!info) {
            continue; // a key we have no name for is skipped
        }
        // With the keys [A, controlLeft], modifiers = ["Ctrl (Links)"] in translated form and
        // others = ["A"], so the result is the modifier name followed by " + A".
        if (!info->modifierName.isEmpty()) {
            modifiers << QCoreApplication::translate("LogicalKeys", info->modifierName.toUtf8().constData());
        } else if (isLetterOrNumber(info->label)) {
            others << info->label.toUpper();
        } else if (!info->label.isEmpty()) {
            others << info->label;
        }
    }
    return (modifiers + others).join(QStringLiteral(" + "));
}

} // namespace talvo
