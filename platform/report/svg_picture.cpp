/*
 * Draws an SVG by splitting it in two: the text elements are cut out of the source by pattern and
 * parsed into Text records, and QSvgRenderer draws what remains. drawSvg runs the steps, readText
 * parses one element, and matrixOf and styleValue pick apart its attributes. The texts are painted
 * last, so they lie above the shapes whatever their order in the source. Both halves must use the
 * same mapping from the picture's units to the target, or the texts would drift from the shapes.
 */
#include "platform/report/svg_picture.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <vector>

namespace report {

namespace {

struct Text {
  QTransform transform;  // the element's own
  QPointF at;
  QFont font;
  qreal size = 0;  // in the picture's units
  QColor color;
  QString text;
};

// "a b c d e f" of matrix(...), with or without commas.
QTransform matrixOf(const QString& attr) {
  auto m = QRegularExpression(QStringLiteral("matrix\\(([^)]*)\\)")).match(attr);
  if (!m.hasMatch()) return {};
  QStringList v = m.captured(1).split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
  // Anything but six numbers gives the identity, so the text is then placed by its x and y alone.
  if (v.size() != 6) return {};
  return QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                    v[5].toDouble());
}

QString styleValue(const QString& style, const QString& key) {
  for (const QString& part : style.split(QLatin1Char(';'))) {
    int colon = part.indexOf(QLatin1Char(':'));
    // The whole name is compared, so "font" does not find "font-size". In "fill:#000;
    // font-size:12" the key "font-size" gives "12".
    if (colon > 0 && part.left(colon).trimmed() == key) return part.mid(colon + 1).trimmed();
  }
  return {};
}

bool readText(const QString& element, Text* t) {
  QXmlStreamReader xml(element);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("text")) return false;
  QXmlStreamAttributes a = xml.attributes();
  QString style = a.value(QLatin1String("style")).toString();
  t->at = QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
  t->transform = matrixOf(a.value(QLatin1String("transform")).toString());
  QString family = styleValue(style, QStringLiteral("font-family"));
  t->font = QFont(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family);
  QString weight = styleValue(style, QStringLiteral("font-weight"));
  // toInt gives 0 for a word such as "normal", so only "bold" and numbers from 600 up count as
  // bold.
  t->font.setBold(weight == QLatin1String("bold") || weight.toInt() >= 600);
  t->font.setItalic(styleValue(style, QStringLiteral("font-style")) != QLatin1String("normal") &&
                    !styleValue(style, QStringLiteral("font-style")).isEmpty());
  t->size = styleValue(style, QStringLiteral("font-size")).toDouble();
  QString fill = styleValue(style, QStringLiteral("fill"));
  t->color = QColor::fromString(fill.isEmpty() ? QStringLiteral("black") : fill);
  t->text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
  // A missing size was read as 0 and is turned down here, since the size becomes a scale factor
  // later.
  return t->size > 0 && t->color.isValid();
}

}  // namespace

void drawSvg(QPainter& p, const QRectF& target, const QByteArray& svg) {
  QString source = QString::fromUtf8(svg);
  std::vector<Text> texts;
  static const QRegularExpression textElement(QStringLiteral("<text\\b.*?</text>"),
                                              QRegularExpression::DotMatchesEverythingOption);
  for (auto it = textElement.globalMatch(source); it.hasNext();) {
    Text t;
    if (readText(it.next().captured(0), &t)) texts.push_back(t);
  }
  source.remove(textElement);
  QSvgRenderer renderer(source.toUtf8());
  if (!renderer.isValid()) return;
  renderer.render(&p, target);

  // The renderer's own mapping from the picture's units to the target.
  QRectF box = renderer.viewBoxF();
  if (box.isEmpty()) return;
  // The leftmost transform applies first. With a box of 200 x 100 at (0, 0) and a target of 400 x
  // 300 at (10, 20), the point (50, 50) goes to (110, 170).
  QTransform toTarget = QTransform::fromTranslate(-box.x(), -box.y()) *
                        QTransform::fromScale(target.width() / box.width(), target.height() / box.height()) *
                        QTransform::fromTranslate(target.x(), target.y());
  p.save();
  const QTransform base = p.transform();
  for (const Text& t : texts) {
    // Fonts are drawn at 100 pixels and scaled to size, so fractional sizes
    // keep their measure.
    QFont f = t.font;
    f.setPixelSize(100);
    // A size of 12 scales by 0.12 about the text's origin, which is why the move to its position
    // comes after. The painter's transform from before the loop comes last, so the caller's own
    // mapping still holds.
    p.setTransform(QTransform::fromScale(t.size / 100, t.size / 100) *
                   QTransform::fromTranslate(t.at.x(), t.at.y()) * t.transform * toTarget * base);
    p.setFont(f);
    p.setPen(t.color);
    p.drawText(QPointF(0, 0), t.text);
  }
  p.restore();
}

}  // namespace report
