// A probe for the installed program: a Qt generic plugin that the installed
// `demo` loads when started with QT_QPA_GENERIC_PLUGINS=installprobe and
// QT_PLUGIN_PATH naming this plugin's folder. It uses the program as a user
// would, through its menus: continues past the welcome box, shows a help
// topic, views a source text, asks for the order form, and leaves by
// "Exit". What each step showed goes, one line each, into the file named by
// INSTALL_PROBE_REPORT; install_test.sh judges it. A step that never comes
// writes "timeout STEP" and ends the program with exit code 3.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

QString plain(QString text) { return text.remove(QLatin1Char('&')); }

QWidget* topLevel(const std::function<bool(QWidget*)>& wanted) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && wanted(w)) return w;
  return nullptr;
}

QWidget* titled(const QString& start) {
  return topLevel([&](QWidget* w) { return w->windowTitle().startsWith(start); });
}

// A menu item of the frame by the path of its words: {"Vantor Browse", ...}.
QAction* menuItem(const QStringList& path) {
  QWidget* frame = titled(QStringLiteral("Vantor Templates Demonstration"));
  QMenuBar* bar = frame ? frame->findChild<QMenuBar*>() : nullptr;
  if (!bar) return nullptr;
  QList<QAction*> actions = bar->actions();
  QAction* found = nullptr;
  for (const QString& word : path) {
    found = nullptr;
    for (QAction* a : actions)
      if (plain(a->text()) == word) found = a;
    if (!found) return nullptr;
    actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
  }
  return found;
}

QAbstractButton* button(QWidget* in, const QString& text) {
  for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
    if (b->isVisible() && plain(b->text()) == text) return b;
  return nullptr;
}

class Probe : public QObject {
 public:
  Probe() {
    report_.setFileName(qEnvironmentVariable("INSTALL_PROBE_REPORT"));
    report_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    // Each step waits for what it needs on screen, then acts once.
    steps_ = {
        {"welcome box", [] {
           QWidget* box = topLevel([](QWidget* w) { return button(w, QStringLiteral("Continue")) != nullptr; });
           if (!box || !menuItem({QStringLiteral("File"), QStringLiteral("Exit")})) return false;
           button(box, QStringLiteral("Continue"))->click();
           return true;
         }},
        {"help topic", [] {
           if (topLevel([](QWidget* w) { return button(w, QStringLiteral("Continue")) != nullptr; })) return false;
           QAction* a = menuItem({QStringLiteral("Vantor Browse"), QStringLiteral("Product Information")});
           if (!a) return false;
           a->trigger();
           return true;
         }},
        {"help page", [this] {
           QWidget* help = topLevel([](QWidget* w) { return w->objectName() == QLatin1String("help"); });
           QTextBrowser* page = help ? help->findChild<QTextBrowser*>() : nullptr;
           if (!page || page->source().isEmpty() || page->toPlainText().isEmpty()) return false;
           write("help " + page->source().toLocalFile() + " | " + page->documentTitle());
           help->close();
           return true;
         }},
        {"source viewer", [] {
           QAction* a = menuItem({QStringLiteral("Vantor Browse"), QStringLiteral("View Generated Source Code"),
                                  QStringLiteral("Beginning")});
           if (!a) return false;
           a->trigger();
           return true;
         }},
        {"source text", [this] {
           QWidget* viewer = titled(QStringLiteral("Total # Lines in File: "));
           if (!viewer || !viewer->windowTitle().contains(QLatin1String("DEMO002"))) return false;
           // The title counts the lines once the whole file is read.
           if (viewer->windowTitle() != lastTitle_) {
             lastTitle_ = viewer->windowTitle();
             return false;
           }
           write("viewer " + lastTitle_);
           viewer->close();
           return true;
         }},
        {"recipes", [] {
           if (titled(QStringLiteral("Total # Lines in File: "))) return false;
           QAction* a = menuItem({QStringLiteral("Vantor Browse"), QStringLiteral("Beginning")});
           if (!a) return false;
           a->trigger();
           return true;
         }},
        {"recipe list", [this] {
           QWidget* browse = titled(QStringLiteral("Beginning Browse Exercise"));
           QTreeView* list = browse ? browse->findChild<QTreeView*>() : nullptr;
           if (!list || !list->model() || list->model()->rowCount() == 0) return false;
           write("recipes " + list->model()->index(0, 0).data().toString());
           browse->close();
           return true;
         }},
        {"order form", [] {
           if (titled(QStringLiteral("Beginning Browse Exercise"))) return false;
           QAction* a = menuItem({QStringLiteral("Ordering Information"), QStringLiteral("Order Form")});
           if (!a) return false;
           a->trigger();
           return true;
         }},
        {"order form message", [this] {
           QWidget* w = topLevel([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; });
           auto* box = qobject_cast<QMessageBox*>(w);
           if (!box) return false;
           write("message " + box->windowTitle() + " | " + QString(box->text()).replace('\n', ' '));
           if (QAbstractButton* ok = box->button(QMessageBox::Ok))
             ok->click();
           else
             box->accept();
           return true;
         }},
        {"exit", [] {
           if (topLevel([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; })) return false;
           QAction* a = menuItem({QStringLiteral("File"), QStringLiteral("Exit")});
           if (!a) return false;
           a->trigger();
           return true;
         }},
    };
    connect(&tick_, &QTimer::timeout, this, [this] { step(); });
    tick_.start(100);
  }

 private:
  struct Step {
    const char* name;
    std::function<bool()> act;
  };

  void write(const QString& line) {
    report_.write((line + '\n').toUtf8());
    report_.flush();
  }

  void step() {
    if (next_ >= steps_.size()) return;
    if (steps_[next_].act()) {
      ++next_;
      waited_ = 0;
    } else if (++waited_ > 600) {  // a minute
      write(QStringLiteral("timeout ") + steps_[next_].name);
      QCoreApplication::exit(3);
    }
  }

  QFile report_;
  QTimer tick_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int waited_ = 0;
  QString lastTitle_;
};

}  // namespace

class InstallProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "install_probe.json")
 public:
  QObject* create(const QString& key, const QString&) override {
    return key.compare(QLatin1String("installprobe"), Qt::CaseInsensitive) == 0 ? new Probe : nullptr;
  }
};

#include "install_probe.moc"
