#pragma once

#include <QColor>

namespace talvo {

// WCAG 2 contrast ratio of two opaque colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);
// `top` (with its alpha) painted over the opaque `bottom`.
QColor composite(const QColor& top, const QColor& bottom);
// The least alpha for `tint` at which `text` keeps `ratio` against the tint over `behind`, and never less
// than `designed`.
int tintAlphaFor(const QColor& tint, int designed, const QColor& text, const QColor& behind, double ratio);

} // namespace talvo
