// A paint device whose QPainter drawing becomes a Windows metafile (.WMF):
// vector records encoded by libUEMF, so any drawing routine that paints on a
// QPainter -- the graph renderer above all -- can write one.
//
// The metafile is "placeable" (the 22-byte header that gives its size in
// inches) and keeps the drawing's own kinds of record: text stays text
// (EXTTEXTOUT with a font object), lines stay polylines, rectangles,
// ellipses and polygons stay shapes. What a metafile cannot hold is
// approximated, not rasterised: translucent colours are mixed over white,
// gradients and large textures become their average colour, Qt's dense
// fill patterns a tint of their colour, and a clip becomes its bounding
// rectangle. A fill pattern (a small texture of a few colours, as the graph
// draws its patterns) is drawn as geometry: its paper, then its ink as
// rectangles clipped to the shape (wmf_patterns.cpp), since readers show
// hatched and pattern brushes flat or each at its own scale. Qt's own hatch
// styles stay hatched brushes.
//
// Coordinates: the device measures `size` pixels at `dpi` dots per inch (96
// unless said, as a QImage has), so text and lines lay out the same on both.
// The metafile counts several logical units to the pixel (as many as fit in
// its 16-bit coordinates, up to 20), so fractional positions survive. A
// pen's points name the pixels it draws, as its players take them (a line
// at y = 3 is the fourth row), so they lie half a pixel up and left of the
// painter's; fills keep the painter's edges.
#pragma once

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>

#include <memory>

namespace graph {

class WmfEngine;

class WmfDevice : public QPaintDevice {
 public:
  explicit WmfDevice(QSize size, double dpi = 96);
  ~WmfDevice() override;
  WmfDevice(const WmfDevice&) = delete;
  WmfDevice& operator=(const WmfDevice&) = delete;

  QPaintEngine* paintEngine() const override;
  // The metafile's bytes once a painter on the device has ended; empty
  // before, and when encoding failed.
  QByteArray data() const;
  // Logical units per pixel in the metafile.
  int unitsPerPixel() const { return unitsPerPixel_; }

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSize size_;
  double dpi_;
  int unitsPerPixel_;
  std::unique_ptr<WmfEngine> engine_;
};

}  // namespace graph
