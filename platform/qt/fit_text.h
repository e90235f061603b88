// Texts that fit. The windows were laid out for a font narrower than the
// ones installed here, and dialog units follow a font's average character,
// so capitals ("BROWN") and full-width pictures ("WWWWW") were cut off. A
// list column or an entry is made wide enough for the widest text its
// picture allows, where the window has the room: a column takes the room
// its list leaves free, the narrowest needs first; an entry grows to the
// right up to the next control on its line or the window's edge.
#pragma once

#include <QRect>

#include <climits>

#include <string_view>
#include <vector>

class QFontMetrics;

namespace qtb {

// Pixels of the widest text a picture lets through: as many W as a text
// picture holds (no more than `most`, what the field behind it holds), as
// many 0 as a number or date shows; 0 for no picture.
int widestText(std::string_view picture, const QFontMetrics& metrics, int most = INT_MAX);

// Column widths: each column's own width, grown toward what it needs out of
// `room` pixels beyond them (the smallest shortfall first, so that short
// codes fit whole before long names take the rest). Columns that overflow
// their list (`room` < 0) have the widest give up the overflow; a column
// still short then takes from the widest other one (which keeps three
// quarters of its own width), and then from any column wider than it needs
// (which keeps what it needs).
// `shown`, when given, is the widest text each column shows now (heading
// included): what a column uses when it gives or takes spare room.
std::vector<int> fitColumns(const std::vector<int>& own, const std::vector<int>& needed, int room,
                            const std::vector<int>& shown = {});

// An entry's width: its own, grown toward `needed` over free space to its
// right, up to `gap` pixels before the nearest of `others` it would meet on
// its line, or before `edge`.
int fitEntry(const QRect& entry, int needed, const std::vector<QRect>& others, int edge, int gap = 3);

}  // namespace qtb
