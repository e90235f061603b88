// A full entry takes no more characters, however they come: typed one by
// one past the limit, pasted, or set by the program. What is already there
// stays as it is; the field behind counts UTF-8 bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "platform/qt/qt_backend.h"
#include "platform/qt/window_view.h"
#include "platform/runtime/window.h"
#include "tests/qt_common/qt_app.h"

using namespace rt;

namespace {

struct LimitCase {
  const char* name;
  const char* picture;
  const char* before;  // in the entry when the user starts
  const char* typed;   // typed key by key
  const char* pasted;  // then pasted at the end
  const char* shown;   // what the entry holds afterwards
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class EntryLimit : public ::testing::TestWithParam<LimitCase> {
 protected:
  EntryLimit() { app(); }
  void SetUp() override {
    const LimitCase& p = GetParam();
    value = p.before;
    rt::start([this, picture = std::string(p.picture)] {
      WindowDef d;
      d.title = "Limit";
      d.w = 200;
      d.h = 60;
      ControlDef e = control(ControlKind::Entry, "?STEP", "", 10, 10, 160, 12);
      e.picture = picture;
      e.use = Use::of(value);
      d.controls = {e, control(ControlKind::Button, "?OK", "OK", 10, 30, 40, 14)};
      Window w(d);
      w.open();
      while (w.accept()) {
        if (w.event() == EVENT_ACCEPTED && w.field() == 2) stored = value;
      }
    });
    backend.settle();
    view = backend.viewByTitle("Limit");
    ASSERT_NE(view, nullptr);
    entry = view->findChild<QLineEdit*>("?STEP");
    ASSERT_NE(entry, nullptr);
  }
  qtb::QtBackend backend;
  qtb::WindowView* view = nullptr;
  QLineEdit* entry = nullptr;
  std::string value, stored;
};

TEST_P(EntryLimit, TakesNoMoreOnceFull) {
  const LimitCase& p = GetParam();
  view->activateWindow();
  entry->setFocus();
  entry->end(false);
  // Key by key, with the model mirrored between the keys, as a user types.
  for (char32_t c : QString::fromUtf8(p.typed).toUcs4()) {
    // A key that types the character, as the keyboard sends it (QTest's
    // own key table knows only ASCII).
    QString ch = QString::fromUcs4(&c, 1);
    QKeyEvent press(QEvent::KeyPress, c < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, ch);
    QKeyEvent release(QEvent::KeyRelease, c < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, ch);
    QApplication::sendEvent(entry, &press);
    QApplication::sendEvent(entry, &release);
    backend.settle();
  }
  if (*p.pasted) {
    QApplication::clipboard()->setText(QString::fromUtf8(p.pasted));
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    backend.settle();
  }
  EXPECT_EQ(entry->text().toStdString(), p.shown);
  QTest::keyClick(entry, Qt::Key_Tab);
  backend.settle();
  std::string kept = p.shown;
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  EXPECT_EQ(value, kept) << "the field gets what the entry showed";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryLimit,
    ::testing::Values(
        LimitCase{"TypedPastTheEnd", "@s20", "", "Warm the beans with onion", "", "Warm the beans with "},
        LimitCase{"ASpaceAtTheLimit", "@s20", "", "abcdefghijklmnopqrs uvwxyz", "", "abcdefghijklmnopqrs "},
        LimitCase{"TypedIntoAFullEntry", "@s10", "Full entry", "xyz", "", "Full entry"},
        LimitCase{"PastedPastTheEnd", "@s10", "Mix", "", " the sugar in", "Mix the su"},
        LimitCase{"PastedIntoAFullEntry", "@s10", "Full entry", "", "more", "Full entry"},
        LimitCase{"MultiByteTyped", "@s6", "", "\xC3\xA9\xC3\xA9\xC3\xA9" "a", "", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        LimitCase{"MultiBytePastedHalfway", "@s10", "Cr", "", "\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e",
                  "Cr\xC3\xA8me br"}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

}  // namespace
