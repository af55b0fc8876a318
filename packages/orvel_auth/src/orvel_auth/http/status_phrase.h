#pragma once

#include <QString>

namespace orvel {

// The standard reason phrase of an HTTP status code, for peers that send none (HTTP/2 has no reason
// phrase at all); "HTTP <code>" for a code without one.
QString standardReasonPhrase(int statusCode);

} // namespace orvel
