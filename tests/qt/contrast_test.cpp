// Texts of a fixed colour under the desktop's colours: kept on a background
// of their own, readable (WCAG's 4.5 : 1) on the desktop's, light or dark.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <memory>
#include <string>

#include "platform/qt/contrast.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

constexpr QRgb kNavy = 0x000080;      // the popup controls' note
constexpr QRgb kDarkGrey = 0x353535;  // a dark theme's window (Fusion, qt6ct)
constexpr QRgb kLightGrey = 0xefefef; // the usual one

// Hues are compared in whole degrees, with three allowed for rounding to eight bits a channel. Qt
// reports hue -1 for a grey, so callers have to leave out colours without saturation.
bool sameHue(const QColor& a, const QColor& b) {
  return std::abs(a.toHsl().hslHue() - b.toHsl().hslHue()) <= 3;
}

}  // namespace

TEST(Contrast, AFixedTextColourReadsOnTheDesktopsBackground) {
  struct Case {
    const char* name;
    QRgb text, background;
    bool kept;  // already readable: unchanged
  };
  // Both outcomes are covered, by WCAG's formula: red on 0xefefef reaches only about 3.5 : 1 and
  // has to change, as does navy on 0x353535 at about 1.3 : 1, while white on that dark grey is
  // returned untouched.
  const Case cases[] = {
      {"navy on the usual grey", kNavy, kLightGrey, true},
      {"navy on a dark theme's grey", kNavy, kDarkGrey, false},
      {"red on the usual grey", 0xff0000, kLightGrey, false},
      {"yellow on white", 0xffff00, 0xffffff, false},
      {"white on a dark grey", 0xffffff, kDarkGrey, true},
      {"grey on the same grey", 0x808080, 0x808080, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The constants carry no alpha byte; QColor::fromRgb ignores alpha and makes each colour
    // opaque.
    QColor text = QColor::fromRgb(c.text), bg = QColor::fromRgb(c.background);
    QColor shown = qtb::readableOn(text, bg);
    EXPECT_GE(qtb::contrastRatio(shown, bg), qtb::kReadableContrast);
    if (c.kept) {
      EXPECT_EQ(shown, text);
    } else {
      EXPECT_NE(shown, text);
      // The 0x808080 case has no hue to keep, so it is asked only to change and to become
      // readable.
      if (text.toHsl().hslSaturation() > 0) EXPECT_TRUE(sameHue(shown, text)) << shown.name().toStdString();
    }
  }
  // The two ends of the scale check the formula itself: black on white is (1 + 0.05) / (0 + 0.05)
  // = 21, and a colour on itself is 1.
  EXPECT_NEAR(qtb::contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(qtb::contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
}

// The real window under a dark palette: the navy note reads; the same note
// on a background of its own keeps its colour.
TEST(Contrast, AWindowUnderADarkPaletteKeepsItsTextsReadable) {
  if (std::string why = missingDesktop(); !why.empty()) GTEST_SKIP() << why;
  app();
  // The palette belongs to the whole application, so the usual one is held here to be put back
  // after the window is gone.
  const QPalette usual = QApplication::palette();
  QPalette dark = usual;
  dark.setColor(QPalette::Window, QColor::fromRgb(kDarkGrey));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor::fromRgb(0x2a2a2a));
  dark.setColor(QPalette::Text, Qt::white);
  QApplication::setPalette(dark);
  {
    // The backend lives in a scope of its own, inside the time the dark palette is set: the window
    // is made under that palette, and the backend is destroyed before the usual one returns.
    qtb::QtBackend backend;
    rt::start([&] {
      WindowDef d;
      d.title = "Dark";
      ControlDef note = control(ControlKind::String, "?NOTE", "Region Control 1 Covers the Whole Screen", 4, 4, 150, 10);
      note.color = static_cast<int>(kNavy);
      ControlDef boxed = control(ControlKind::String, "?BOXED", "On its own paper", 4, 20, 150, 10);
      boxed.color = static_cast<int>(kNavy);
      // Only this control names a background; the note above leaves its own unset and so lies on
      // the window's dark grey.
      boxed.background = 0xffff80;
      d.controls = {note, boxed};
      Window w(d);
      w.open();
      while (w.accept()) {
      }
    });
    backend.settle();
    qtb::WindowView* v = backend.viewByTitle("Dark");
    ASSERT_NE(v, nullptr);
    // Controls are numbered by their place in d.controls: the note is 1, the boxed text 2.
    QWidget* n = v->widget(1);
    QWidget* b = v->widget(2);
    ASSERT_TRUE(n && b);
    QPalette np = n->palette();
    EXPECT_GE(qtb::contrastRatio(np.color(QPalette::WindowText), np.color(QPalette::Window)), qtb::kReadableContrast)
        << np.color(QPalette::WindowText).name().toStdString();
    EXPECT_EQ(b->palette().color(QPalette::WindowText), QColor::fromRgb(kNavy)) << "kept on its own background";
    EXPECT_EQ(b->palette().color(QPalette::Window), QColor::fromRgb(0xffff80));
    // Closing ends the accept() loop, and settle() lets the program finish while the backend and
    // the captured locals still exist.
    v->close();
    backend.settle();
  }
  QApplication::setPalette(usual);
}
