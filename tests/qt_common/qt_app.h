// The one QApplication of a Qt test program, on the platform the run asks
// for: offscreen, or (VANTOR_TEST_QPA=wayland) the Wayland compositor that
// scripts/test.sh starts and names in VANTOR_TEST_WAYLAND_DISPLAY.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFileInfo>

#include <cstdlib>
#include <string>

// Why the desktop the run asks for is not there; empty when it is. A test
// skips with this before it makes the application (which would abort
// without its compositor).
inline std::string missingDesktop() {
  if (qgetenv("VANTOR_TEST_QPA") != "wayland") return {};
  QByteArray socket = qgetenv("VANTOR_TEST_WAYLAND_DISPLAY");
  if (socket.isEmpty())
    return "no Wayland compositor: scripts/test.sh starts a headless weston where Debian's weston is "
           "installed (scripts/setup.sh installs it)";
  if (!QFileInfo::exists(QString::fromLocal8Bit(socket))) return "the Wayland compositor's socket is gone: " + socket.toStdString();
  return {};
}

inline QApplication& app() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    if (qgetenv("VANTOR_TEST_QPA") == "wayland" && missingDesktop().empty()) {
      qputenv("QT_QPA_PLATFORM", "wayland");
      qputenv("WAYLAND_DISPLAY", qgetenv("VANTOR_TEST_WAYLAND_DISPLAY"));
      // A headless weston has no seat, and Qt's Wayland input method then
      // fails on the first text cursor it draws: no input method at all.
      qputenv("QT_IM_MODULE", "none");
    }
    return new QApplication(argc, argv);
  }();
  return *a;
}
