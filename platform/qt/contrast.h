// Texts whose colour a window definition fixes, on a background it leaves
// to the desktop: under a dark theme a dark blue made for a light grey
// window all but vanishes. Such a text keeps its hue and takes as much
// lightness (or darkness) as it needs to read against the background.
#pragma once

#include <QColor>

namespace qtb {

// WCAG's contrast ratio of two colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// WCAG's least ratio for body text.
inline constexpr double kReadableContrast = 4.5;
// `text` when it reads on `background` already; else the nearest colour of
// its hue, lighter on a dark background and darker on a light one, that
// does (black or white at the end).
QColor readableOn(const QColor& text, const QColor& background);

}  // namespace qtb
