/*
 * Turns a popup request into a QMenu and reports the outcome through a callback. fill builds the
 * entries recursively, and the items' handlers share one Pending with the top menu's hide handler.
 * Whichever reaches done first decides the answer; later calls do nothing.
 */
#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QTimer>

#include <memory>

namespace qtb {

namespace {

struct Pending {
  std::function<void(int)> answer;
  bool answered = false;
  void done(int id) {
    if (answered) return;
    // Set before the call, so a done reached from inside answer returns at once.
    answered = true;
    answer(id);
  }
};

void fill(QMenu* menu, const std::vector<rt::MenuEntry>& entries, const std::shared_ptr<Pending>& pending,
          QMenu* top) {
  for (const rt::MenuEntry& e : entries) {
    if (e.flags & rt::MenuEntry::SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    bool off = e.flags & (rt::MenuEntry::GRAYED | rt::MenuEntry::DISABLED);
    // An entry with items becomes a sub-menu: its own id is not answered and CHECKED has no effect
    // on it.
    if (!e.items.empty()) {
      QMenu* sub = menu->addMenu(QString::fromStdString(e.text));
      sub->setEnabled(!off);
      fill(sub, e.items, pending, top);
      continue;
    }
    QAction* a = menu->addAction(QString::fromStdString(e.text));
    a->setEnabled(!off);
    if (e.flags & rt::MenuEntry::CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    int id = e.id;
    QObject::connect(a, &QAction::triggered, top, [pending, top, id] {
      pending->done(id);
      top->hide();
    });
  }
}

}  // namespace

QMenu* showPopupMenu(const rt::ModalRequest& r, std::function<void(int)> answer) {
  // Shared because this function returns while the menu is still open; the handlers' copies keep
  // it alive.
  auto pending = std::make_shared<Pending>();
  pending->answer = std::move(answer);
  auto* menu = new QMenu;
  menu->setObjectName("popupMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  fill(menu, r.popup, pending, menu);
  // A click on an item hides the menu before the item triggers; the answer
  // for "dismissed" waits a turn so a choice can come first.
  QObject::connect(menu, &QMenu::aboutToHide, menu, [pending, menu] {
    QTimer::singleShot(0, menu, [pending, menu] {
      pending->done(0);
      menu->deleteLater();
    });
  });
  menu->popup(QPoint(r.x, r.y));
  return menu;
}

}  // namespace qtb
