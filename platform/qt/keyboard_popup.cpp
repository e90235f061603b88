/*
 * Recognises a request for a popup made from the keyboard and finds the screen point for it; the
 * list widget's event filter uses the two in turn.
 */
#include "platform/qt/keyboard_popup.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace qtb {

bool asksForPopup(const QEvent* e) {
  if (e->type() == QEvent::ContextMenu)
    return static_cast<const QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
  if (e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<const QKeyEvent*>(e);
  // The keypad flag is masked out, but any other modifier counts: Ctrl+Shift+F10 is no request.
  return k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
}

QPoint popupPointOf(const QWidget* control) {
  if (auto* v = qobject_cast<const QAbstractItemView*>(control)) {
    const QWidget* port = v->viewport();
    QRect row = v->visualRect(v->currentIndex());
    // A current row scrolled out of sight falls through to the middle of the list.
    if (row.isValid() && port->rect().intersects(row)) {
      // The first cell's middle, inside what the list shows of it.
      QRect shown = row & port->rect();
      return port->mapToGlobal(shown.center());
    }
    return port->mapToGlobal(port->rect().center());
  }
  return control->mapToGlobal(control->rect().center());
}

}  // namespace qtb
