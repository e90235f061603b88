// Windows metafiles drawn on a QPainter by libwmf's own player, through a
// drawing device of ours: exact colours, hatched and pattern brushes, text
// as text in the fonts the metafile names, lines as lines. The metafile is
// read by libwmf; nothing here reads its records.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

#include <string_view>

class QPainter;

namespace report {

// Whether the bytes are a Windows metafile (placeable or not).
bool isMetafile(std::string_view bytes);

// The picture's size in inches as its placeable header gives it; empty
// for a metafile without one, or no metafile.
QSizeF metafileInches(std::string_view wmf);

// Plays the metafile into `target` (stretched to it). False, with nothing
// drawn, when libwmf cannot read it.
bool drawMetafile(QPainter& p, const QRectF& target, std::string_view wmf);

}  // namespace report
