// Draws an SVG picture into a rectangle with its text as text. Qt's SVG
// renderer draws text as outlines, which a PDF printout can no longer read
// or search; so the text elements are taken out, the rest is drawn by the
// renderer, and each text is drawn over it with QPainter's own text.
#pragma once

#include <QByteArray>
#include <QRectF>

class QPainter;

namespace report {

void drawSvg(QPainter& p, const QRectF& target, const QByteArray& svg);

}  // namespace report
