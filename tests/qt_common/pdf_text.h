// Reading a printed PDF back as another program would, with poppler's tools.
#pragma once

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

// What a program printed on its standard output.
inline QString runProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Where pdftotext finds a word: its box in points from the page's top left;
// a null box when the word is not there as text.
inline QRectF pdfWordBox(const std::string& pdf, const QString& word) {
  QString html = runProgram("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  auto m = QRegularExpression("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">" +
                              QRegularExpression::escape(word) + "</word>")
               .match(html);
  if (!m.hasMatch()) return {};
  return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}
