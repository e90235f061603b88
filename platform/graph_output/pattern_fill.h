// Fill patterns (the renderer's texture tiles: hatches, checkers, bricks,
// rings) as geometry, for pictures whose readers show texture brushes flat,
// blurred or not at all: the shape's paper, then each other colour of the
// tile as rectangles cut to the shape. The metafile writer and the vector
// pictures (SVG, PDF) share it, so every file shows the screen's pattern
// pixel for pixel.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRgb>

#include <map>
#include <vector>

namespace graph {

struct PatternTile {
  QImage tile;      // one pixel a cell, RGB32; null when the brush is no fill pattern
  QRgb paper = 0;   // the colour most of the tile shows
  double cell = 1;  // device pixels of a tile's pixel
  bool solid = false;  // a tile of one colour: the paper alone
};

// The texture as a fill pattern on a device of `dpi`: a tile drawn for a
// finer device than a screen (squares of dpi / 96 pixels) reduced to a
// screen's pixels, seen over white at `opacity`. A large tile or one of
// many colours is a picture's texture, not a fill pattern: null tile and
// not solid.
PatternTile patternTile(const QImage& texture, qreal opacity, double dpi);

// The tile's colours other than its paper over `shape` (device
// coordinates), the tile repeating from `origin` at `cell` pixels a tile
// pixel. Each tile row is cut along its middle line into the spans inside
// the shape (by its fill rule), so a slanted edge steps by one pattern
// pixel as the screen's fill does.
std::map<QRgb, std::vector<QRectF>> patternInk(const QPainterPath& shape, const PatternTile& pattern,
                                               QPointF origin);

}  // namespace graph
