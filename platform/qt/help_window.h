// The help system: help files are folders of HTML pages among the resources
// ("RKDEMO.HLP" is resources/help/rkdemo/), a topic "~BeginningExample" is
// the page BeginningExample.html. The window offers the three standard
// actions: contents, search and help on using help.
#pragma once

#include <QWidget>

#include "platform/runtime/messages.h"

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace qtb {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  HelpWindow();
  // Shows a topic of a help file (or its contents, the search, the page on
  // using help) and comes to the front.
  void showTopic(const QString& file, const QString& topic, rt::HelpAction action);
  QString currentPage() const;  // file name of the page shown
  QTextBrowser* browser() const { return browser_; }
  QLineEdit* searchField() const { return search_; }
  QListWidget* searchResults() const { return results_; }
  static QString folderOf(const QString& helpFile);

 private:
  void open(const QString& page);
  void runSearch(const QString& words);
  QString folder_;
  QTextBrowser* browser_;
  QWidget* searchPanel_;
  QLineEdit* search_;
  QListWidget* results_;
};

}  // namespace qtb
