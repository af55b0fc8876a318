#pragma once

#include <QString>

namespace local_server {

// Post-processing of a recognised text: spoken commands ("new line", "period", "comma", ... and
// their German forms) become their characters; punctuation attaches to the word before it.
QString applySpokenCommands(const QString& words);

} // namespace local_server
