// The clipboard service of the Qt backend: the desktop clipboard is the GUI
// thread's, so a copy is put there after the procedure's turn.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/qt/qt_backend.h"

namespace qtb {

void QtBackend::clipboard(const std::vector<rt::ClipboardFormat>& formats) {
  defer([formats] {
    auto* data = new QMimeData;
    for (const rt::ClipboardFormat& f : formats) {
      QByteArray bytes(f.bytes.data(), static_cast<qsizetype>(f.bytes.size()));
      data->setData(QString::fromStdString(f.mimeType), bytes);
      // Qt programs paste a picture from its image form.
      if (f.mimeType == "image/png" && !data->hasImage()) data->setImageData(QImage::fromData(bytes, "PNG"));
    }
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
  });
}

}  // namespace qtb
