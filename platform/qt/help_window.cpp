/*
 * Turns a help request into an HTML page in a text browser, with a search over the pages of the
 * current help file. A request enters through showTopic(), which sets folder_ first, because
 * open() and runSearch() both resolve page names against it. Buttons and search results then go
 * through open(), while links and Back are handled by the browser itself. The window title follows
 * the browser's source, so it stays right by either way.
 */
#include "platform/qt/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/qt/accessibility.h"
#include "platform/units/units.h"

namespace qtb {

namespace {
const char* kContents = "contents.html";
const char* kUsingHelp = "using_help.html";

// The match is lazy and crosses line breaks, so it stops at the first closing tag and finds a
// title spread over several lines. The search passes the file name as fallback.
QString pageTitle(const QString& html, const QString& fallback) {
  QRegularExpression re(QStringLiteral("<title>(.*?)</title>"), QRegularExpression::CaseInsensitiveOption |
                                                                    QRegularExpression::DotMatchesEverythingOption);
  auto m = re.match(html);
  return m.hasMatch() ? m.captured(1).trimmed() : fallback;
}
}  // namespace

// Drops the directory and the last extension and lowers the case: "RKDEMO.HLP" gives help/rkdemo
// under the resources. The folder need not exist.
QString HelpWindow::folderOf(const QString& helpFile) {
  QString base = QFileInfo(helpFile).completeBaseName().toLower();
  return QDir(resourceDir()).filePath(QStringLiteral("help/") + base);
}

HelpWindow::HelpWindow() {
  setWindowTitle(QStringLiteral("Help"));
  setObjectName(QStringLiteral("help"));
  resize(620, 520);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  auto* contents = new QPushButton(QStringLiteral("&Contents"));
  auto* search = new QPushButton(QStringLiteral("&Search"));
  auto* back = new QPushButton(QStringLiteral("&Back"));
  auto* usingHelp = new QPushButton(QStringLiteral("&How to Use Help"));
  for (QPushButton* b : {contents, search, back, usingHelp}) {
    // text() returns a copy, so the button keeps its "&" and its shortcut while a screen reader
    // gets the plain words.
    b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  searchPanel_ = new QWidget;
  auto* sp = new QVBoxLayout(searchPanel_);
  sp->setContentsMargins(0, 0, 0, 0);
  auto* prompt = new QLabel(QStringLiteral("Type a word to look for, then choose a topic:"));
  sp->addWidget(prompt);
  search_ = new QLineEdit;
  prompt->setBuddy(search_);
  search_->setAccessibleName(prompt->text());
  results_ = new QListWidget;
  results_->setAccessibleName(QStringLiteral("Topics found"));
  results_->setMaximumHeight(140);
  sp->addWidget(search_);
  sp->addWidget(results_);
  searchPanel_->hide();
  layout->addWidget(searchPanel_);

  browser_ = new QTextBrowser;
  browser_->setAccessibleName(QStringLiteral("Help topic"));
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  layout->addWidget(browser_, 1);

  nameFurniture(this);

  connect(contents, &QPushButton::clicked, this, [this] { open(QString::fromLatin1(kContents)); });
  connect(search, &QPushButton::clicked, this, [this] {
    searchPanel_->show();
    search_->setFocus();
  });
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(usingHelp, &QPushButton::clicked, this, [this] { open(QDir(resourceDir()).filePath(QStringLiteral("help/") + kUsingHelp)); });
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::runSearch);
  // Both signals are needed: activation covers the Enter key, and a click opens a topic even where
  // the desktop activates items by double click.
  connect(results_, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) { open(i->data(Qt::UserRole).toString()); });
  connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { open(i->data(Qt::UserRole).toString()); });
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& u) {
    setWindowTitle(QStringLiteral("Help - ") + browser_->documentTitle());
    (void)u;
  });
}

// A bare name is looked for in folder_, an absolute path is taken as it is. A page that doesn't
// exist falls back to the contents of the current help file.
void HelpWindow::open(const QString& page) {
  QString path = QFileInfo(page).isAbsolute() ? page : QDir(folder_).filePath(page);
  if (!QFileInfo::exists(path)) path = QDir(folder_).filePath(QString::fromLatin1(kContents));
  browser_->setSearchPaths({folder_, QDir(resourceDir()).filePath(QStringLiteral("help"))});
  browser_->setSource(QUrl::fromLocalFile(path));
}

QString HelpWindow::currentPage() const { return QFileInfo(browser_->source().toLocalFile()).fileName(); }

void HelpWindow::showTopic(const QString& file, const QString& topic, rt::HelpAction action) {
  folder_ = folderOf(file);
  switch (action) {
    case rt::HelpAction::Topic: {
      QString t = topic;
      // One leading "~" is dropped; an empty topic, or "~" alone, leads to the contents.
      if (t.startsWith(QLatin1Char('~'))) t.remove(0, 1);
      open(t.isEmpty() ? QString::fromLatin1(kContents) : t + QStringLiteral(".html"));
      searchPanel_->hide();
      break;
    }
    case rt::HelpAction::Contents:
      open(QString::fromLatin1(kContents));
      searchPanel_->hide();
      break;
    case rt::HelpAction::Search:
      // A page already shown stays; only an empty browser gets the contents.
      if (browser_->source().isEmpty()) open(QString::fromLatin1(kContents));
      searchPanel_->show();
      search_->setFocus();
      // Run directly, since the field's text may be unchanged while folder_ is new, and then
      // textChanged would not fire.
      runSearch(search_->text());
      break;
    case rt::HelpAction::HelpOnHelp:
      // This page lies in help/ itself, so a bare name would be looked for in the wrong folder.
      open(QDir(resourceDir()).filePath(QStringLiteral("help/") + kUsingHelp));
      searchPanel_->hide();
      break;
  }
  show();
  raise();
  activateWindow();
}

// Lists the pages that hold every term, as parts of words and in any case: "print col" finds a
// page with "Printing" and "columns". With no terms, each readable page is listed. It reads the
// folder anew at every change of the text.
void HelpWindow::runSearch(const QString& words) {
  results_->clear();
  QStringList terms = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QDir d(folder_);
  for (const QString& name : d.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
    QFile f(d.filePath(name));
    if (!f.open(QIODevice::ReadOnly)) continue;
    QString html = QString::fromUtf8(f.readAll());
    QTextDocument doc;
    doc.setHtml(html);
    // Matching the plain text keeps tags and attributes from counting as hits.
    QString text = doc.toPlainText();
    bool all = true;
    for (const QString& t : terms)
      if (!text.contains(t, Qt::CaseInsensitive)) all = false;
    if (!all) continue;
    auto* item = new QListWidgetItem(pageTitle(html, name));
    // The row shows the title, but open() needs the file name, so the item carries it.
    item->setData(Qt::UserRole, name);
    results_->addItem(item);
  }
}

}  // namespace qtb
