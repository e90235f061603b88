/*
 * Works out where a list draws a cell and gives the widget laid over that cell the cell's look.
 * The rectangle goes from the list's own coordinates to those of the canvas, while font, colours
 * and alignment come from the tree view inside the list. No state is kept here, so both steps can
 * be repeated whenever the list changes.
 */
#include "platform/qt/cell_editor.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

#include "platform/qt/list_view.h"

namespace qtb {

QRect cellOnCanvas(const ListWidget& list, int row, int column, const QWidget& canvas) {
  QRect r = list.cellRect(row, column);
  if (r.isEmpty()) return {};
  return QRect(list.mapTo(&canvas, r.topLeft()), r.size());
}

namespace {

Qt::Alignment alignOf(char a) {
  switch (a) {
    case 'R': return Qt::AlignRight | Qt::AlignVCenter;
    case 'C': return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// An item view starts a cell's text this far in; a frameless line edit
// already keeps 2 pixels of its own.
int textIndent(const QTreeView& view) {
  // With a focus margin of 3 the indent is 3 + 1 - 2 = 2 pixels; a margin of 0 would give -1,
  // which becomes 0.
  return std::max(view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1 - 2, 0);
}

}  // namespace

void dressAsCell(QWidget& editor, const ListWidget& list, char align) {
  const QTreeView& view = *list.view();
  // Font and palette are set only when they differ, because setting them makes Qt send change
  // events.
  if (editor.font() != view.font()) editor.setFont(view.font());
  QPalette p = editor.palette();
  p.setColor(QPalette::Base, view.palette().color(QPalette::Base));
  p.setColor(QPalette::Text, view.palette().color(QPalette::Text));
  p.setColor(QPalette::Window, view.palette().color(QPalette::Base));
  if (editor.palette() != p) editor.setPalette(p);
  editor.setAutoFillBackground(true);
  if (auto* e = qobject_cast<QLineEdit*>(&editor)) {
    e->setFrame(false);
    e->setAlignment(alignOf(align));
    e->setTextMargins(textIndent(view), 0, 0, 0);
  } else if (auto* b = qobject_cast<QComboBox*>(&editor)) {
    b->setFrame(false);
  } else if (auto* s = qobject_cast<QAbstractSpinBox*>(&editor)) {
    s->setFrame(false);
    s->setAlignment(alignOf(align));
  }
}

}  // namespace qtb
