// The Qt backend: the runtime's turns on Qt's event loop, the windows
// mirrored into widgets after each turn, and what runtime threads ask for
// (message boxes, popup menus, file and font dialogs, help, programs).
#include "platform/qt/qt_backend.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include "platform/qt/accessibility.h"
#include "platform/qt/help_window.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/font_dialog.h"
#include "platform/runtime/input.h"
#include "platform/runtime/window_backend.h"
#include "platform/units/units.h"

#include <climits>
#include <cstdlib>

namespace qtb {

namespace {
QtBackend* gInstance = nullptr;
bool gSyncing = false;

std::map<std::string, QtBackend::CustomFactory>& factories() {
  static std::map<std::string, QtBackend::CustomFactory> f;
  return f;
}

struct Syncing {
  bool was = gSyncing;
  Syncing() { gSyncing = true; }
  ~Syncing() { gSyncing = was; }
};

// The runtime's buttons in the order a message box shows them.
struct ButtonMap {
  int flag;
  QMessageBox::StandardButton qt;
};
const ButtonMap kButtons[] = {
    {rt::BUTTON_OK, QMessageBox::Ok},         {rt::BUTTON_YES, QMessageBox::Yes},
    {rt::BUTTON_NO, QMessageBox::No},         {rt::BUTTON_ABORT, QMessageBox::Abort},
    {rt::BUTTON_RETRY, QMessageBox::Retry},   {rt::BUTTON_IGNORE, QMessageBox::Ignore},
    {rt::BUTTON_CANCEL, QMessageBox::Cancel}, {rt::BUTTON_HELP, QMessageBox::Help},
};

QMessageBox::Icon iconOf(rt::Icon i) {
  switch (i) {
    case rt::Icon::Exclamation: return QMessageBox::Warning;
    case rt::Icon::Hand: return QMessageBox::Critical;
    case rt::Icon::Question: return QMessageBox::Question;
    case rt::Icon::Asterisk: return QMessageBox::Information;
    case rt::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// What a message box's icon says to one who cannot see it.
QString iconName(rt::Icon i) {
  switch (i) {
    case rt::Icon::Exclamation: return QStringLiteral("Warning");
    case rt::Icon::Hand: return QStringLiteral("Error");
    case rt::Icon::Question: return QStringLiteral("Question");
    case rt::Icon::Asterisk: return QStringLiteral("Information");
    case rt::Icon::None: break;
  }
  return {};
}

void addEntries(QMenu* menu, const std::vector<rt::MenuEntry>& entries) {
  for (const rt::MenuEntry& e : entries) {
    if (e.flags & rt::MenuEntry::SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    QString text = qs(e.text);
    if (!e.items.empty()) {
      QMenu* sub = menu->addMenu(text.section(QLatin1Char('\t'), 0, 0));
      addEntries(sub, e.items);
      sub->setEnabled(!(e.flags & (rt::MenuEntry::GRAYED | rt::MenuEntry::DISABLED)));
      continue;
    }
    QAction* a = menu->addAction(text.section(QLatin1Char('\t'), 0, 0));
    if (text.contains(QLatin1Char('\t'))) a->setShortcut(QKeySequence(text.section(QLatin1Char('\t'), 1)));
    a->setShortcutVisibleInContextMenu(true);
    a->setData(e.id);
    a->setEnabled(!(e.flags & (rt::MenuEntry::GRAYED | rt::MenuEntry::DISABLED)));
    if (e.flags & rt::MenuEntry::CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
  }
}
}  // namespace

QtBackend::QtBackend() {
  gInstance = this;
  rt::setBackend(this);
  // Maximised windows are as big as the screen, in the units of the usual
  // window font.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  installAccessibility();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    Units u = unitsOf(windowFont(rt::Font{"MS Sans Serif", 8, 0}));
    QRect r = s->availableGeometry();
    rt::setScreenSize(u.dx(r.width()), u.dy(r.height()));
  }
  measureLists();
  // The clock of the windows' watches that look every so often (a browse
  // list over a file no one tells of changes); one shot to the next due.
  clock_ = new QTimer(this);
  clock_->setSingleShot(true);
  connect(clock_, &QTimer::timeout, this, [this] {
    if (tickWatches()) wake();
  });
}

bool QtBackend::tickWatches() {
  bool any = false;
  for (int id : rt::windowsToLook())
    for (rt::Window* w : rt::openWindows())
      if (w->id() == id) {
        rt::input::tick(*w);
        any = true;
      }
  if (clock_) {
    int ms = rt::msToNextLook();
    if (ms < 0) clock_->stop();
    else clock_->start(std::max(ms, rt::kWatchMs / 5));
  }
  return any;
}

void QtBackend::measureLists() {
  // A program reads how many rows its list shows before the widget exists
  // (the first page is loaded as the window opens), so the runtime learns
  // the height of a row and of the headings here, in dialog units.
  QFont font = windowFont(rt::Font{"MS Sans Serif", 8, 0});
  Units u = unitsOf(font);
  QTreeView probe;
  probe.setFont(font);
  probe.setRootIsDecorated(false);
  probe.setUniformRowHeights(true);
  QStandardItemModel model(1, 1);
  model.setItem(0, 0, new QStandardItem(QStringLiteral("Xg")));
  model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Xg"));
  probe.setModel(&model);
  int row = probe.sizeHintForRow(0);
  int heading = probe.header()->sizeHint().height();
  int frame = 2 * probe.frameWidth();
  if (row > 0 && u.cy > 0)
    rt::setListMetrics(row * 100.0 / u.cy, heading * 100.0 / u.cy, frame * 100.0 / u.cy);
}

QtBackend::~QtBackend() {
  rt::shutdown();
  for (auto& [id, v] : views_) delete v.data();
  views_.clear();
  delete help_.data();
  if (busyShown_) QApplication::restoreOverrideCursor();
  if (rt::backend() == this) rt::setBackend(nullptr);
  if (gInstance == this) gInstance = nullptr;
}

QtBackend* QtBackend::instance() { return gInstance; }
bool QtBackend::syncing() { return gSyncing; }

void QtBackend::registerCustomControl(const std::string& className, CustomFactory factory) {
  factories()[className] = std::move(factory);
}

QtBackend::CustomFactory QtBackend::customControl(const std::string& className) {
  auto it = factories().find(className);
  return it == factories().end() ? CustomFactory{} : it->second;
}

bool QtBackend::onGuiThread() const { return QThread::currentThread() == thread(); }

int QtBackend::run(rt::Procedure body) {
  // The program ends when its first thread does (end()), not when the last
  // window on the screen closes: a message box with no window under it, or
  // a window a procedure opens and closes, would otherwise end it in the
  // middle of its code.
  const bool quitOnLast = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  rt::start(std::move(body));
  wake();
  int code = QApplication::exec();
  QGuiApplication::setQuitOnLastWindowClosed(quitOnLast);
  rt::shutdown();
  return code;
}

void QtBackend::settle(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    bool pending;
    {
      std::lock_guard g(m_);
      pending = !deferred_.empty();
    }
    if (!scheduled_ && !pending) {
      // One more round for what the last one posted.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      if (!scheduled_) return;
    }
  }
}

void QtBackend::wake() {
  if (scheduled_.exchange(true)) return;
  QMetaObject::invokeMethod(this, [this] { turn(); }, Qt::QueuedConnection);
}

void QtBackend::turn() {
  scheduled_ = false;
  if (inTurn_ || ended_) return;
  inTurn_ = true;
  rt::pump();
  // Looks asked for meanwhile (a store told of a change) go to their
  // windows' threads at once.
  if (tickWatches()) rt::pump();
  mirror();
  runDeferred();
  inTurn_ = false;
  if (rt::finished()) end();
}

void QtBackend::mirror() {
  std::vector<WindowView*> fresh;
  {
    Syncing guard;
    std::vector<rt::Window*> open = rt::openWindows();
    // Closed windows go first, so that a window opened in their place is
    // not made transient for a window about to vanish.
    for (auto it = views_.begin(); it != views_.end();) {
      if (!rt::findWindow(it->first) || !it->second) {
        if (WindowView* v = it->second) {
          v->hide();
          v->deleteLater();
        }
        it = views_.erase(it);
      } else {
        ++it;
      }
    }
    for (rt::Window* w : open) {
      QPointer<WindowView>& v = views_[w->id()];
      if (!v) {
        v = new WindowView(*this, *w);
        fresh.push_back(v);
      }
      v->sync(*w);
    }
    bool busy;
    {
      std::lock_guard g(m_);
      busy = busy_;
    }
    if (busy != busyShown_) {
      busyShown_ = busy;
      if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
      else QApplication::restoreOverrideCursor();
    }
  }
  // Where the window manager put a new window is where the model has it.
  for (WindowView* v : fresh)
    if (v) v->reportSize();
}

void QtBackend::defer(std::function<void()> f) {
  if (onGuiThread() && rt::thread() == 0 && !inTurn_) {
    f();
    return;
  }
  std::lock_guard g(m_);
  deferred_.push_back(std::move(f));
}

void QtBackend::runDeferred() {
  std::vector<std::function<void()>> todo;
  {
    std::lock_guard g(m_);
    todo.swap(deferred_);
  }
  for (auto& f : todo) f();
}

void QtBackend::end() {
  if (ended_) return;
  ended_ = true;
  if (!haltText_.empty()) {
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), lines(haltText_));
    box.exec();
  }
  for (auto& [id, v] : views_)
    if (v) v->hide();
  QCoreApplication::exit(rt::exitCode());
}

WindowView* QtBackend::view(int windowId) const {
  auto it = views_.find(windowId);
  return it == views_.end() ? nullptr : it->second.data();
}

WindowView* QtBackend::viewByTitle(const QString& title) const {
  WindowView* found = nullptr;
  for (auto& [id, v] : views_)
    if (v && v->windowTitle().startsWith(title)) found = v;
  return found;
}

void QtBackend::activateProgram(const QString& token) {
  // The window may come to the front only with the desktop's token: the
  // Wayland plugin reads it from the environment when a window asks for
  // activation, X11 desktops from the startup id.
  if (!token.isEmpty()) {
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
      qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    else
      qputenv("DESKTOP_STARTUP_ID", token.toUtf8());
  }
  std::vector<rt::Window*> open = rt::openWindows();
  if (open.empty()) return;
  // The frame first; the window that holds the user's attention is the top
  // one of the frame's thread.
  rt::Window* frame = open.front();
  WindowView* v = view(frame->id());
  if (!v) return;
  if (v->isMinimized()) v->setWindowState((v->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  v->show();
  v->raise();
  v->activateWindow();
  if (rt::Window* top = rt::topWindow(rt::windowThread(*frame)); top && top != frame)
    if (WindowView* t = view(top->id())) {
      t->raise();
      t->activateWindow();
    }
}

// ---- what the runtime threads ask for ------------------------------------------

bool QtBackend::knowsWindowPlaces() const {
  // A Wayland client is never told where its windows are, nor may it put
  // them anywhere: Qt reads each at (0, 0).
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtBackend::modal(const rt::ModalRequest& request) {
  if (request.thread == 0 && onGuiThread()) {
    // Not a runtime thread: it waits right here, so answer before returning.
    showModal(request);
    return;
  }
  defer([this, request] { showModal(request); });
}

void QtBackend::showModal(const rt::ModalRequest& r) {
  switch (r.kind) {
    case rt::ModalRequest::Kind::Message: showMessage(r); break;
    case rt::ModalRequest::Kind::PopupMenu: showPopup(r); break;
    case rt::ModalRequest::Kind::FileDialog: showFileDialog(r); break;
    case rt::ModalRequest::Kind::FontDialog: showFontDialog(r); break;
    case rt::ModalRequest::Kind::PrintSetup: showPrintSetup(r); break;
  }
}

void QtBackend::showMessage(const rt::ModalRequest& r) {
  WindowView* parent = view(r.window);
  auto* box = new QMessageBox(parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setObjectName(QStringLiteral("message"));
  box->setIcon(iconOf(r.icon));
  if (QWidget* icon = box->findChild<QWidget*>(QStringLiteral("qt_msgboxex_icon_label")))
    icon->setAccessibleName(iconName(r.icon));
  // An empty caption is meant: a blank, because an empty title would make
  // the platform show the program's name instead.
  box->setWindowTitle(r.caption.empty() ? QStringLiteral(" ") : qs(r.caption));
  box->setText(lines(r.text));
  box->setAccessibleName(lines(r.text));
  std::map<QAbstractButton*, int> flags;
  for (const ButtonMap& b : kButtons) {
    if (!(r.buttons & b.flag)) continue;
    QAbstractButton* qb = box->addButton(b.qt);
    qb->setAccessibleName(qb->text().remove(QLatin1Char('&')));
    flags[qb] = b.flag;
    if (b.flag == r.defaultButton) box->setDefaultButton(static_cast<QPushButton*>(qb));
  }
  // Escape is Cancel, else No, else the only button.
  for (int esc : {rt::BUTTON_CANCEL, rt::BUTTON_NO, rt::BUTTON_OK})
    if (r.buttons & esc) {
      for (auto& [qb, f] : flags)
        if (f == esc) box->setEscapeButton(qb);
      break;
    }
  int thread = r.thread;
  int fallback = r.defaultButton;
  connect(box, &QMessageBox::finished, this, [box, flags, thread, fallback](int) {
    auto it = flags.find(box->clickedButton());
    rt::answer(thread, it == flags.end() ? fallback : it->second);
  });
  if (thread == 0) {
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    return;
  }
  // Modal for its own window only: the other threads' windows go on.
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  // A window-modal message box makes itself a sheet, which only one desktop
  // attaches to its window: Wayland's show it bare, with no title bar to
  // carry its caption or to drag it by. A dialog, transient for its window,
  // is decorated and placed like every other.
  box->setWindowFlags((box->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  box->open();
}

void QtBackend::showPopup(const rt::ModalRequest& r) {
  auto* menu = new QMenu(view(r.window));
  menu->setObjectName(QStringLiteral("popup"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  addEntries(menu, r.popup);
  int thread = r.thread;
  auto answered = std::make_shared<bool>(false);
  connect(menu, &QMenu::triggered, this, [thread, answered](QAction* a) {
    if (*answered) return;
    *answered = true;
    rt::answer(thread, a->data().toInt());
  });
  // The menu hides before it reports the chosen item; a dismissed menu
  // answers 0 once that report had its chance.
  connect(menu, &QMenu::aboutToHide, this, [thread, answered] {
    QTimer::singleShot(0, [thread, answered] {
      if (*answered) return;
      *answered = true;
      rt::answer(thread, 0);
    });
  });
  if (thread == 0) {
    QAction* a = menu->exec(QPoint(r.x, r.y));
    if (!*answered) {
      *answered = true;
      rt::answer(0, a ? a->data().toInt() : 0);
    }
    return;
  }
  menu->popup(QPoint(r.x, r.y));
}

void QtBackend::showFileDialog(const rt::ModalRequest& r) {
  auto* d = new QFileDialog(view(r.window), qs(r.caption), qs(r.text));
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  d->setFileMode(r.mayBeNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!r.defaultExtension.empty()) d->setDefaultSuffix(qs(r.defaultExtension));
  QStringList filters;
  for (const std::string& f : r.items) filters << qs(f);
  if (!filters.isEmpty()) d->setNameFilters(filters);
  nameToolkitParts(d);  // parts of Qt's own dialog that have no name a screen reader could speak
  int thread = r.thread;
  connect(d, &QFileDialog::finished, this, [d, thread](int result) {
    QStringList files = d->selectedFiles();
    if (result == QDialog::Accepted && !files.isEmpty()) rt::answer(thread, 1, files.front().toStdString());
    else rt::answer(thread, 0);
  });
  d->setWindowModality(Qt::WindowModal);
  if (thread == 0) d->exec();
  else d->open();
}

namespace {

// The plainest style of a family with this weight and slant: "Book" rather
// than "Condensed" or "ExtraLight".
QString styleNamed(const QString& family, bool bold, bool italic) {
  QString best;
  int bestScore = INT_MAX;
  for (const QString& s : QFontDatabase::styles(family)) {
    const int weight = QFontDatabase::weight(family, s);
    if ((weight >= QFont::DemiBold) != bold || QFontDatabase::italic(family, s) != italic) continue;
    const int score = std::abs(weight - (bold ? QFont::Bold : QFont::Normal)) * 100 + static_cast<int>(s.size());
    if (score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

void QtBackend::showFontDialog(const rt::ModalRequest& r) {
  auto* d = new QFontDialog(view(r.window));
  d->setAttribute(Qt::WA_DeleteOnClose);
  d->setObjectName(QStringLiteral("fontDialog"));
  if (!r.caption.empty()) d->setWindowTitle(qs(r.caption));
  // The face asked for as the windows show it (an installed family in
  // place of the system's own); none given, the window's font.
  rt::Font asked = rt::fontFromText(r.text);
  const int style = asked.style;
  asked.style = 0;
  QFont f = mapFont(asked, rt::Font{"MS Sans Serif", 8, 0});
  if (!asked.name.empty() && QFontDatabase::hasFamily(qs(asked.name))) f.setFamilies({qs(asked.name)});
  f.setBold(style & rt::FONT_BOLD);
  f.setItalic(style & rt::FONT_ITALIC);
  f.setUnderline(style & rt::FONT_UNDERLINE);
  // The dialog finds a face's style by its name ("Book", "Bold Oblique").
  const QString family = QFontInfo(f).family();
  if (QString name = styleNamed(family, style & rt::FONT_BOLD, style & rt::FONT_ITALIC); !name.isEmpty()) {
    f.setFamilies({family});
    f.setStyleName(name);
  }
  d->setCurrentFont(f);
  int thread = r.thread;
  connect(d, &QFontDialog::finished, this, [d, thread](int result) {
    if (result != QDialog::Accepted) {
      rt::answer(thread, 0);
      return;
    }
    QFont f = d->selectedFont();
    rt::Font chosen;
    chosen.name = f.family().toStdString();
    chosen.size = f.pointSize() > 0 ? f.pointSize() : static_cast<int>(f.pointSizeF() + 0.5);
    chosen.style = (f.bold() ? rt::FONT_BOLD : 0) | (f.italic() ? rt::FONT_ITALIC : 0) |
                   (f.underline() ? rt::FONT_UNDERLINE : 0);
    rt::answer(thread, 1, rt::fontText(chosen));
  });
  d->setWindowModality(Qt::WindowModal);
  if (thread == 0) d->exec();
  else d->open();
}

void QtBackend::halted(int, const std::string& text) {
  std::lock_guard g(m_);
  haltText_ = text;
}

void QtBackend::beep() {
  defer([] { QApplication::beep(); });
}

void QtBackend::busyCursor(bool busy) {
  std::lock_guard g(m_);
  busy_ = busy;
}

void QtBackend::help(const std::string& file, const std::string& topic, rt::HelpAction action) {
  defer([this, file, topic, action] { showHelp(file, topic, action); });
}

void QtBackend::showHelp(const std::string& file, const std::string& topic, rt::HelpAction action) {
  if (!help_) help_ = new HelpWindow;
  help_->showTopic(qs(file), qs(topic), action);
}

bool QtBackend::runProgram(const std::string& program, const std::vector<std::string>& args) {
  QStringList a;
  for (const std::string& s : args) a << qs(s);
  // Started detached and without a shell: the arguments reach the program
  // as they are.
  return QProcess::startDetached(qs(program), a);
}

}  // namespace qtb
