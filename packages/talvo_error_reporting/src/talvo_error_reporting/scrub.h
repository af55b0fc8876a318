#pragma once

#include <QString>

namespace talvo {

// Removes what must never leave the machine from a failure text: e-mail addresses, bearer tokens,
// key=value secrets, long token-like strings, quoted user text (transcripts) and URL queries.
QString scrubErrorText(const QString& text);

} // namespace talvo
