// A paint device that passes every drawing on to a painter of another
// device, except fills with a fill pattern (a texture brush), which it
// draws as geometry (pattern_fill.h). The SVG and PDF pictures draw through
// it: Qt's SVG writer drops texture brushes, and PDF readers show a tiled
// pattern resampled and blurred at their own scale.
//
// Readers smooth everything and lay text out by their own advances, so
// the drawing is also placed as Qt places it on a screen: what is drawn
// without anti-aliasing (the graph's frame, grid, flat bars) where a
// smoothing reader fills the very pixels Qt fills, and each character of
// a text at the whole pixel Qt's layout gives it. Text stays text. For
// poppler, which draws a thin line along the pixels (crisp where the
// screen shows it smoothed across two), a smoothed line can go as the
// shape it covers, filled.
#pragma once

#include <QPaintDevice>

#include <memory>

class QPainter;

namespace graph {

class PatternDevice : public QPaintDevice {
 public:
  // What the device changes on the way; the rest passes as drawn.
  enum Change : unsigned {
    kPatterns = 1,  // fill patterns as geometry
    kPixels = 2,    // unsmoothed drawing where a smoothing reader fills Qt's pixels
    kGlyphs = 4,    // each character at Qt's whole pixel (else a text run as one)
    kOutlines = 8,  // smoothed lines as the shapes they cover (see below)
    kAll = 15,
  };
  // `target` is active on its device for as long as this device is painted
  // on; the device's measures are the target's. On a target finer than a
  // screen the device shows a screen's resolution (96 dpi, the target's
  // size in a screen's pixels) and draws scaled up to the target, so the
  // picture lays out as the screen shows it, pixel for pixel, and then
  // keeps its detail: the fonts' measures and the placing of every line
  // are a screen's.
  explicit PatternDevice(QPainter& target, unsigned changes = kAll);
  ~PatternDevice() override;
  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric m) const override;

 private:
  QPainter& target_;
  double scale_;  // the target's pixels of one of this device's
  std::unique_ptr<QPaintEngine> engine_;
};

}  // namespace graph
