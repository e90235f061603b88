// The one QApplication of a Qt test program.
#pragma once

#include <QApplication>

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}
