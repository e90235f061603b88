// A runtime window's view: installing a widget per control (made in
// control_widgets.cpp, placed by window_placement.cpp) and mirroring the
// model into them, and the window's own events: closing, activation, keys.
#include "platform/qt/window_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <map>

#include "platform/qt/accessibility.h"
#include "platform/qt/cascade.h"
#include "platform/qt/cell_editor.h"
#include "platform/qt/contrast.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/fit_text.h"
#include "platform/qt/graph_view.h"
#include "platform/qt/list_view.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/tab_strip.h"
#include "platform/runtime/input.h"
#include "platform/runtime/queue.h"

namespace qtb {

namespace {

const char* kMade = "rtMade";  // a created control's making its widget shows

// Where each window, by its title, last stood in pixels, with the dialog
// units it told the model for that. Units are coarser than pixels, so a
// window put back at px(dx(p)) would stand up to a pixel away from p, and
// a little further at every close and reopen: a window placed again at the
// same units goes back to exactly those pixels.
struct ExactPlace {
  int x = -1, y = -1, w = -1, h = -1;  // dialog units
  QPoint at;                           // the frame's top left corner
  QSize client;
};
std::map<std::string, ExactPlace>& exactPlaces() {
  static std::map<std::string, ExactPlace> places;
  return places;
}

// A picture named by a definition: a path as given, or a name found among
// the resources (any case, also under pictures/).
QString findPicture(const std::string& name) {
  QString n = qs(name);
  if (n.isEmpty()) return {};
  if (QFileInfo(n).isAbsolute()) return n;
  for (const QString& folder : {resourceDir(), resourceDir() + "/pictures"}) {
    QDir d(folder);
    if (d.exists(n)) return d.filePath(n);
    for (const QString& entry : d.entryList(QDir::Files))
      if (entry.compare(n, Qt::CaseInsensitive) == 0) return d.filePath(entry);
  }
  return {};
}

QString itemText(const std::string& s) { return qs(s); }

// Fixed items without their "#value" entries.
QStringList itemTexts(const rt::Control& c) {
  QStringList out;
  for (const std::string& s : c.items)
    if (s.empty() || s[0] != '#' || out.isEmpty()) out << itemText(s);
  return out;
}

// An entry as wide as the widest text its picture allows, where the
// window has the room to its right (fit_text.h), and never past the group
// box round it.
int entryWidth(const rt::Window& w, const rt::Control& c, const QRect& r, const QFont& font, const Units& u) {
  int text = widestText(c.picture, QFontMetrics(font));
  if (text <= 0) return r.width();
  int frame = 2 * QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6;
  std::vector<QRect> others;
  int edge = u.px(w.width()) - 2;
  for (int n = 1; n <= w.controlCount(); ++n) {
    const rt::Control& o = w.control(n);
    QRect orect(u.px(o.x), u.py(o.y), u.px(o.w), u.py(o.h));
    bool around = (o.def.kind == rt::ControlKind::Group || o.def.kind == rt::ControlKind::Option ||
                   o.def.kind == rt::ControlKind::Box) && orect.contains(r);
    // Inside its border, with the margin the definitions leave there.
    if (around && !o.hidden) edge = std::min(edge, u.px(o.x + o.w - 2));
    if (n != c.number && !o.hidden && o.def.kind != rt::ControlKind::Region && !around) others.push_back(orect);
  }
  return fitEntry(r, text + frame, others, edge);
}

// The toolkit's dialog (a message box, a file dialog) that holds `w`: the
// innermost shown modal one opened over it; nullptr when none does.
QWidget* holdingDialog(QWidget* w) {
  QWidget* found = nullptr;
  for (QWidget* over = w; over;) {
    QWidget* next = nullptr;
    for (QDialog* d : over->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
      if (d->isVisible() && d->isModal()) next = d;
    if (next) found = next;
    over = next;
  }
  return found;
}

template <class T>
void setIfDifferent(T* w, const QString& text) {
  if (w->text() != text) w->setText(text);
}

}  // namespace

WindowView::WindowView(QtBackend& backend, rt::Window& w) : backend_(backend), id_(w.id()) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  const rt::WindowDef& d = rt::definition(w);
  font_ = windowFont(d.font);
  units_ = unitsOf(font_);
  setFont(font_);
  setObjectName(qs(d.title));
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
  if (d.maxBox || d.resizable || d.frame) flags |= Qt::WindowMaximizeButtonHint;
  // A modal box is a dialog to the window manager: no maximise, no minimise.
  if (d.modal && !d.resizable) flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);

  canvas_ = new QWidget(this);
  canvas_->setObjectName(QStringLiteral("canvas"));
  canvas_->installEventFilter(this);
  setCentralWidget(canvas_);
  if (d.statusBar || d.frame) {
    status_ = new QLabel(statusBar());
    statusBar()->addWidget(status_, 1);
    statusBar()->setSizeGripEnabled(d.resizable);
  }
  makeMenus(*this, w, menus_, actions_);

  widgets_.resize(static_cast<std::size_t>(w.controlCount()) + 1);
  for (int n = 1; n <= w.controlCount(); ++n) widgets_[static_cast<std::size_t>(n)] = install(w, w.control(n));
  nameControls(*this, *this, w);
  // The desktop these windows were made for finds the control under the
  // mouse from the first control on, and lets clicks through its texts: an
  // invisible region gets only the clicks no other control takes, so a
  // region over the whole window answers on its blank area alone.
  for (int n = 1; n <= w.controlCount(); ++n)
    if (w.control(n).def.kind == rt::ControlKind::Region) widgets_[static_cast<std::size_t>(n)]->lower();

  // A window opened over another of its thread stays over it.
  std::vector<rt::Window*> all = rt::openWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (rt::windowThread(**it) != rt::windowThread(w) || (*it)->id() == id_) continue;
    if (WindowView* below = backend_.view((*it)->id())) {
      winId();
      if (windowHandle() && below->windowHandle()) windowHandle()->setTransientParent(below->windowHandle());
    }
    break;
  }
}

WindowView::~WindowView() = default;

QWidget* WindowView::install(rt::Window& w, const rt::Control& c) {
  QWidget* wd = makeControlWidget(w, c);
  wd->setParent(canvas_);
  wd->setProperty(kControlProperty, c.number);
  wd->setObjectName(qs(c.def.id));
  if (!c.def.tip.empty()) wd->setToolTip(qs(c.def.tip));
  connectControlInput(*this, id_, wd, c);
  return wd;
}

rt::Window* WindowView::model() const { return rt::findWindow(id_); }

QWidget* WindowView::widget(int control) const {
  if (auto it = created_.find(control); it != created_.end()) return it->second;
  if (control < 1 || control >= static_cast<int>(widgets_.size())) return nullptr;
  return widgets_[static_cast<std::size_t>(control)];
}

QAction* WindowView::action(int menuItem) const {
  auto it = actions_.find(menuItem);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* WindowView::menu(int menuItem) const {
  auto it = menus_.find(menuItem);
  return it == menus_.end() ? nullptr : it->second;
}

int WindowView::controlOf(QObject* o) const {
  for (; o && o != canvas_; o = o->parent()) {
    QVariant v = o->property(kControlProperty);
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

// ---- building ---------------------------------------------------------------

// ---- mirroring --------------------------------------------------------------

QSize WindowView::frameExtra() const {
  int h = 0;
  if (!actions_.empty() && menuWidget()) h += menuWidget()->sizeHint().height();
  if (status_) h += statusBar()->sizeHint().height();
  return {0, h};
}

void WindowView::sync(rt::Window& w) {
  const bool held = rt::isHeld(w);
  if (held == isEnabled()) {
    setEnabled(!held);
    // Disabling took the focus from the window, and reactivation would hand
    // it to the first control: the model's focus goes back to its widget.
    if (!held) focusWidget_ = nullptr;
  }
  bool changed = rt::revision(w) != revision_;
  revision_ = rt::revision(w);
  if (changed) {
    QString title = qs(w.title());
    if (windowTitle() != title) setWindowTitle(title);
    if (status_) setIfDifferent(status_, qs(w.status(0)));
    for (auto& [n, a] : actions_) {
      const rt::Control& m = w.control(n);
      a->setEnabled(!m.disabled);
      a->setVisible(!m.hidden);
      if (m.menuCheck) a->setChecked(m.checked);
      if (m.menuType != rt::MenuItemDef::Type::Separator && a->text() != qs(m.text)) a->setText(qs(m.text));
    }
  }
  for (int n = 1; n <= w.controlCount(); ++n) {
    QWidget* wd = widget(n);
    if (!wd) continue;
    const rt::Control& c = w.control(n);
    if (changed) syncControl(w, c, wd);
    else if (auto* l = qobject_cast<ListWidget*>(wd)) l->sync(c, units_);  // rows change without the window
  }
  syncCreated(w);
  for (int n : w.createdControls()) {
    QWidget* wd = widget(n);
    if (!wd) continue;
    if (changed) syncControl(w, w.control(n), wd);
    else keepOnCell(w.control(n), wd);  // the list may have moved its cells
  }
  if (changed) nameControls(*this, *this, w);
  if (changed || !shown_) syncGeometry(w);
  if (!shown_) {
    shown_ = true;
    if (w.maximized()) showMaximized();
    else if (w.minimized()) showMinimized();
    else show();
  }
  // Brought up by its procedure: over the other windows, while the
  // keyboard stays where it is (no activation).
  if (rt::raiseRequests(w) != raised_) {
    raised_ = rt::raiseRequests(w);
    raise();
  }
  if (rt::activateRequests(w) != activated_) {
    activated_ = rt::activateRequests(w);
    raise();
    activateWindow();
  }
  // The model's focus goes to its widget once the widget can take it: a
  // control given the focus while hidden gets it when shown, and a control
  // made anew under the same number gets it too.
  QWidget* want = w.focus() > 0 ? widget(w.focus()) : nullptr;
  if (want && (w.focus() != focus_ || want != focusWidget_) && want->isVisible()) {
    focus_ = w.focus();
    focusWidget_ = want;
    want->setFocus(Qt::OtherFocusReason);
  }
}

void WindowView::syncGeometry(rt::Window& w) {
  // The window manager owns the geometry of a maximised or minimised window.
  if (w.maximized() != isMaximized() || w.minimized() != isMinimized()) {
    if (shown_) {
      if (w.minimized()) showMinimized();
      else if (w.maximized()) showMaximized();
      else showNormal();
    }
  }
  // A window that first shows maximised or minimised still gets its normal
  // place and size, so that restoring it gives them back.
  if ((w.maximized() || w.minimized()) && shown_) return;
  const int x = w.normalX(), y = w.normalY(), width = w.normalWidth(), height = w.normalHeight();
  if (x == gx_ && y == gy_ && width == gw_ && height == gh_) return;
  QSize client(units_.px(width), units_.py(height));
  const rt::WindowDef& def = rt::definition(w);
  auto exact = exactPlaces().find(def.title);
  bool sameSize = exact != exactPlaces().end() && exact->second.w == width && exact->second.h == height;
  bool samePlace = exact != exactPlaces().end() && exact->second.x == x && exact->second.y == y;
  if (sameSize) client = exact->second.client;
  QSize total = client + frameExtra();
  if (w.resizable()) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(total);
  } else {
    setFixedSize(total);
  }
  const rt::WindowDef& d = def;
  bool defaultPlace = !shown_ && (d.x < 0 || d.center) && x == std::max(d.x, 0) &&
                      y == std::max(d.y, 0);
  if (defaultPlace) {
    placement_.place(awayFromCopies(w, placement_.centred(total), total), shown_);
  } else {
    QPoint at = samePlace ? exact->second.at : QPoint(units_.px(x), units_.py(y));
    placement_.place(shown_ ? at : awayFromCopies(w, at, total), shown_);
  }
  gx_ = x;
  gy_ = y;
  gw_ = width;
  gh_ = height;
}

QPoint WindowView::awayFromCopies(const rt::Window& w, QPoint at, QSize total) const {
  std::vector<QPoint> copies;
  // Whether a step fits on the screen goes by the whole window, with the
  // title bar and borders the window manager puts round it, as a copy has
  // them: this one is not framed yet.
  QSize frame;
  for (rt::Window* o : rt::openWindows()) {
    if (o->id() == id_ || rt::definition(*o).title != rt::definition(w).title) continue;
    WindowView* v = backend_.view(o->id());
    if (v && v->shown_ && v->isVisible() && !v->isMinimized() && !v->isMaximized()) {
      copies.push_back(v->pos());
      frame = frame.expandedTo(v->frameGeometry().size() - v->size());
    }
  }
  QScreen* s = QGuiApplication::primaryScreen();
  int step = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 4;
  return cascadeFrom(at, total + frame, copies, step, s ? s->availableGeometry() : QRect());
}

// Widgets for the controls a procedure made or destroyed since the last sync.
void WindowView::syncCreated(rt::Window& w) {
  std::vector<int> now = w.createdControls();
  for (auto it = created_.begin(); it != created_.end();) {
    // Gone, or made anew (maybe of another kind) since its widget was made.
    bool stale = !it->second || !std::binary_search(now.begin(), now.end(), it->first) ||
                 it->second->property(kMade).toUInt() != w.control(it->first).created;
    if (stale) {
      if (QWidget* wd = it->second) {
        wd->hide();
        wd->deleteLater();
      }
      it = created_.erase(it);
    } else {
      ++it;
    }
  }
  for (int n : now) {
    if (created_.count(n)) continue;
    QWidget* wd = install(w, w.control(n));
    wd->setProperty(kMade, w.control(n).created);
    created_[n] = wd;
  }
}

// A control over a list cell sits exactly where the list draws that cell,
// looking like it. False when the control lies over no cell that is shown.
bool WindowView::keepOnCell(const rt::Control& c, QWidget* wd) {
  if (!c.overCell.list) return false;
  auto* list = qobject_cast<ListWidget*>(widget(c.overCell.list));
  if (!list) return false;
  QRect r = cellOnCanvas(*list, c.overCell.row, c.overCell.column, *canvas_);
  if (r.isEmpty()) return false;
  dressAsCell(*wd, *list, c.def.align);
  if (wd->geometry() != r) wd->setGeometry(r);
  wd->raise();
  return true;
}

void WindowView::syncControl(rt::Window& w, const rt::Control& c, QWidget* wd) {
  using K = rt::ControlKind;
  QRect r(units_.px(c.x), units_.py(c.y), units_.px(c.w), units_.py(c.h));
  if (c.def.kind == K::Entry && !c.overCell.list)
    r.setWidth(entryWidth(w, c, r, windowFont(c.font, rt::definition(w).font), units_));
  if (!keepOnCell(c, wd) && wd->geometry() != r) wd->setGeometry(r);
  if (wd->toolTip() != qs(c.def.tip)) wd->setToolTip(qs(c.def.tip));
  QFont f = windowFont(c.font, rt::definition(w).font);
  // Texts, radios and check boxes set their font themselves, to fit.
  bool label = c.def.kind == K::Prompt || c.def.kind == K::String || c.def.kind == K::Radio ||
               c.def.kind == K::Check;
  if (!label && wd->font() != f) wd->setFont(f);
  if (wd->isEnabled() != w.enabled(c.number)) wd->setEnabled(w.enabled(c.number));
  if (c.color >= 0 || c.background >= 0) {
    QPalette p = wd->palette();
    if (c.color >= 0) {
      // On a background of the definition's own the colour is kept as it
      // was chosen for it; on the desktop's it must still read there.
      QColor fixed = QColor::fromRgb(static_cast<QRgb>(c.color));
      bool own = c.background >= 0;
      QPalette desk = wd->parentWidget() ? wd->parentWidget()->palette() : palette();
      p.setColor(QPalette::WindowText, own ? fixed : readableOn(fixed, desk.color(QPalette::Window)));
      p.setColor(QPalette::Text, own ? fixed : readableOn(fixed, desk.color(QPalette::Base)));
    }
    if (c.background >= 0) {
      p.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(c.background)));
      p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(c.background)));
      wd->setAutoFillBackground(true);
    }
    wd->setPalette(p);
  }
  QString text = qs(w.text(c.number));
  switch (c.def.kind) {
    case K::Prompt:
    case K::String: {
      auto* l = static_cast<QLabel*>(wd);
      setIfDifferent(l, text);
      Qt::Alignment a = c.def.align == 'C' ? Qt::AlignHCenter : c.def.align == 'R' ? Qt::AlignRight : Qt::AlignLeft;
      if (l->alignment() != (a | Qt::AlignVCenter)) l->setAlignment(a | Qt::AlignVCenter);
      // The installed fonts run wider than the ones the windows were laid
      // out for: a text that would be cut off by its box is set smaller.
      QFont fit = f;
      while (fit.pointSizeF() > 6 && QFontMetrics(fit).horizontalAdvance(text) > r.width())
        fit.setPointSizeF(fit.pointSizeF() - 0.5);
      if (l->font() != fit) l->setFont(fit);
      break;
    }
    case K::Entry: {
      auto* e = static_cast<QLineEdit*>(wd);
      // Text the user is typing stays until it is accepted.
      if (!(e->isModified() && e->hasFocus())) setIfDifferent(e, text);
      e->setReadOnly(c.def.readOnly);
      break;
    }
    case K::Text: {
      auto* t = static_cast<QPlainTextEdit*>(wd);
      if (t->toPlainText() != text && !(t->hasFocus() && t->property("rtDirty").toBool())) t->setPlainText(text);
      break;
    }
    case K::Button:
    case K::Check:
    case K::Radio: {
      auto* b = static_cast<QAbstractButton*>(wd);
      setIfDifferent(b, qs(c.text));
      if (c.def.kind != K::Button) {
        // As with texts: a caption the box beside the mark would cut off
        // is set smaller.
        bool radio = c.def.kind == K::Radio;
        int mark = b->style()->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth) +
                   b->style()->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing);
        QString shown = withoutAccessKeys(qs(c.text));
        QFont fit = f;
        while (fit.pointSizeF() > 6 && QFontMetrics(fit).horizontalAdvance(shown) > r.width() - mark)
          fit.setPointSizeF(fit.pointSizeF() - 0.5);
        if (b->font() != fit) b->setFont(fit);
      }
      if (c.def.kind != K::Button && b->isChecked() != c.checked) b->setChecked(c.checked);
      if (c.def.kind == K::Radio && c.def.parent > 0 && w.has(c.def.parent)) {
        // A radio group is one Tab stop, its chosen radio (the first when
        // none is); the arrows move within it (rt::input::key).
        int chosen = w.selected(c.def.parent);
        if (chosen <= 0 || !w.has(chosen)) {
          for (int n = 1; n <= w.controlCount() && chosen <= 0; ++n)
            if (w.control(n).def.kind == K::Radio && w.control(n).def.parent == c.def.parent) chosen = n;
        }
        Qt::FocusPolicy policy = chosen == c.number ? Qt::StrongFocus : Qt::ClickFocus;
        if (b->focusPolicy() != policy) b->setFocusPolicy(policy);
      }
      break;
    }
    case K::Option:
    case K::Group: {
      auto* g = static_cast<QGroupBox*>(wd);
      if (g->title() != qs(c.text)) g->setTitle(qs(c.text));
      break;
    }
    case K::Image: {
      auto* l = static_cast<QLabel*>(wd);
      QString path = findPicture(c.text);
      qreal ratio = l->devicePixelRatioF();
      if (l->property("rtPicture").toString() != path || l->property("rtSize").toSize() != r.size() ||
          l->property("rtRatio").toReal() != ratio) {
        l->setProperty("rtPicture", path);
        l->setProperty("rtSize", r.size());
        l->setProperty("rtRatio", ratio);
        // The picture fills its control, as regions laid over it expect.
        if (QPixmap pm = pictureFor(path, r.size(), ratio); !pm.isNull()) l->setPixmap(pm);
      }
      break;
    }
    case K::List:
      static_cast<ListWidget*>(wd)->sync(c, units_);
      break;
    case K::Combo:
    case K::DropList:
    case K::DropCombo: {
      auto* b = static_cast<QComboBox*>(wd);
      QStringList items = itemTexts(c);
      if (c.from) {
        items.clear();
        for (int i = 1; i <= c.from->records(); ++i) items << qs(c.from->cell(i, 1));
      }
      QStringList have;
      for (int i = 0; i < b->count(); ++i) have << b->itemText(i);
      if (have != items) {
        b->clear();
        b->addItems(items);
      }
      if (b->isEditable()) {
        if (!(b->lineEdit()->isModified() && b->hasFocus())) setIfDifferent(b->lineEdit(), text);
      } else if (b->currentIndex() != c.selected - 1) {
        b->setCurrentIndex(c.selected - 1);
      }
      break;
    }
    case K::Spin: {
      auto* s = static_cast<QSpinBox*>(wd);
      int high = c.def.rangeHigh > c.def.rangeLow ? c.def.rangeHigh : 999999;
      if (s->minimum() != c.def.rangeLow || s->maximum() != high) s->setRange(c.def.rangeLow, high);
      int v = text.trimmed().toInt();
      if (s->value() != v && !s->hasFocus()) s->setValue(v);
      break;
    }
    case K::Graph:
      static_cast<GraphView*>(wd)->sync();
      break;
    case K::Tab:
      static_cast<TabStrip*>(wd)->sync(c);
      break;
    default:
      break;
  }
  if (wd->isHidden() == w.shown(c.number)) wd->setVisible(w.shown(c.number));
}

// ---- the user ---------------------------------------------------------------

void WindowView::reportSize() {
  rt::Window* w = model();
  if (!w || QtBackend::syncing() || !isVisible() || isMinimized()) return;
  if (placement_.waiting()) return;  // the window manager has not framed it yet
  int dw = units_.dx(canvas_->width());
  int dh = units_.dy(canvas_->height());
  QMargins frame = placement_.frame();
  QPoint at = geometry().topLeft() - QPoint(frame.left(), frame.top());
  int dx = units_.dx(at.x());
  int dy = units_.dy(at.y());
  if (dx != w->x() || dy != w->y()) rt::input::moveTo(*w, dx, dy);
  if (dw != w->width() || dh != w->height()) rt::input::resize(*w, dw, dh);
  gx_ = w->normalX();
  gy_ = w->normalY();
  gw_ = w->normalWidth();
  gh_ = w->normalHeight();
  if (!isMaximized() && w->x() == dx && w->y() == dy && w->width() == dw && w->height() == dh)
    exactPlaces()[rt::definition(*w).title] = {dx, dy, dw, dh, at, canvas_->size()};
}

void WindowView::closeEvent(QCloseEvent* e) {
  // The procedure decides: it closes the window when it accepts the request.
  e->ignore();
  if (rt::Window* w = model()) {
    if (rt::isHeld(*w)) {
      if (rt::Window* top = rt::topWindow(rt::windowThread(*w)))
        if (WindowView* v = backend_.view(top->id())) v->activateWindow();
      return;
    }
    rt::input::closeRequest(*w);
  }
}

void WindowView::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || QtBackend::syncing()) return;
  rt::Window* w = model();
  if (!w) return;
  bool max = windowState() & Qt::WindowMaximized;
  bool min = windowState() & Qt::WindowMinimized;
  if (min != w->minimized()) rt::input::minimize(*w, min);
  if (max != w->maximized()) rt::input::maximize(*w, max);
}

void WindowView::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  // A move before the frame came is the window manager's (window_placement.h).
  if (placement_.waiting() && !QtBackend::syncing()) {
    placement_.settle();
    return;
  }
  if (!isMaximized()) reportSize();
}

bool WindowView::event(QEvent* e) {
  placement_.settle();
  if (e->type() == QEvent::WindowDeactivate && !QtBackend::syncing()) {
    // A message box or dialog of this window keeps it the user's window.
    QWidget* now = QApplication::activeWindow();
    while (now && now != this) now = now->parentWidget();
    rt::Window* w = model();
    if (w && !now) rt::input::deactivate(*w);
  }
  if (e->type() == QEvent::WindowActivate && !QtBackend::syncing()) {
    // The desktop activated a window a dialog holds (a click on it): the
    // dialog takes the keyboard back, or the keys would go nowhere.
    if (QWidget* d = holdingDialog(this)) {
      if (d->isMinimized()) d->showNormal();
      d->raise();
      d->activateWindow();
    }
    if (rt::Window* w = model()) {
      if (rt::isHeld(*w)) {
        // The window on top of this thread's stack is the one to work in.
        if (rt::Window* top = rt::topWindow(rt::windowThread(*w)))
          if (WindowView* v = backend_.view(top->id()); v && v != this) {
            v->raise();
            v->activateWindow();
          }
      } else {
        rt::input::activate(*w);
      }
    }
  }
  return QMainWindow::event(e);
}

void WindowView::keyPressEvent(QKeyEvent* e) {
  rt::Window* w = model();
  if (w && e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
    // Whatever control had the focus let F1 through: the window's topic.
    rt::input::helpRequest(*w);
    return;
  }
  if (w && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // Return, or Enter on the keypad, presses the default button wherever
    // the focus is (an open drop list keeps the key for its pick).
    for (int n = 1; n <= w->controlCount(); ++n) {
      const rt::Control& c = w->control(n);
      if (c.def.kind == rt::ControlKind::Button && c.def.defaultButton && !c.hidden && !c.disabled) {
        rt::input::click(*w, n);
        return;
      }
    }
  }
  if (w && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !rt::definition(*w).frame &&
      !w->resizable()) {
    // Escape dismisses a dialog box, as the close box does.
    rt::input::closeRequest(*w);
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool WindowView::eventFilter(QObject* o, QEvent* e) {
  if (o == canvas_) {
    if (e->type() == QEvent::Resize && !isMinimized()) reportSize();
    return QMainWindow::eventFilter(o, e);
  }
  if (auto* menu = qobject_cast<QMenu*>(o)) {
    if (menuInput(id_, *menu, e)) return true;
    return QMainWindow::eventFilter(o, e);
  }
  int f = controlOf(o);
  rt::Window* w = model();
  if (!w || f == 0 || !w->has(f)) return QMainWindow::eventFilter(o, e);
  // The model's focus follows the widget's (a part the control hands its
  // focus to is left to the control's own widget).
  if (e->type() == QEvent::FocusIn && !o->property(kInnerProperty).toBool() && !QtBackend::syncing() &&
      w->focus() != f && takesFocus(w->control(f).def.kind)) {
    rt::input::focus(*w, f);
    focus_ = f;
    focusWidget_ = widget(f);
  }
  if (controlInput(*w, f, o, e, widget(f))) return true;
  return QMainWindow::eventFilter(o, e);
}

}  // namespace qtb
