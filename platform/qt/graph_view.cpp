#include "platform/qt/graph_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/graph/graph_render.h"
#include "platform/graph_model/graph_model.h"
#include "platform/qt/qt_backend.h"
#include "platform/runtime/input.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

namespace qtb {

QString graphName(const rt::Window& w, int f) {
  const graph::GraphModel* m = rt::graphModel(w, f);
  if (!m || m->picture().title.empty()) return QStringLiteral("Graph");
  return QString::fromStdString(m->picture().title);
}

QString graphDescription(const rt::Window& w, int f) {
  const graph::GraphModel* m = rt::graphModel(w, f);
  QString type = m ? QString::fromUtf8(graph::typeName(m->picture().type)) : QString();
  return type.isEmpty() ? QStringLiteral("Graph") : type + QStringLiteral(" graph");
}

GraphView::GraphView(int windowId, int control, std::shared_ptr<graph::GraphModel> model)
    : window_(windowId), control_(control), model_(std::move(model)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Graph"));
}

void GraphView::sync() {
  if (!model_) return;
  // The name comes with every control's (accessibility.cpp); the type is
  // the graph's own.
  if (rt::Window* w = rt::findWindow(window_)) {
    QString d = graphDescription(*w, control_);
    if (accessibleDescription() != d) setAccessibleDescription(d);
  }
  if (model_->pictureSerial() != serial_) {
    serial_ = model_->pictureSerial();
    update();
  }
}

void GraphView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!model_) return;
  // Runtime threads never run while the GUI thread paints: the picture
  // holds still.
  graph::drawGraph(model_->picture(), p, rect());
}

void GraphView::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || QtBackend::syncing()) return;
  if (rt::Window* w = rt::findWindow(window_)) {
    QPoint at = e->position().toPoint();
    rt::input::graphClick(*w, control_, at.x(), at.y(), width(), height(), logicalDpiY());
  }
}

}  // namespace qtb
