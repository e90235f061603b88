#include "platform/units/units.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QKeyEvent>

#include <cmath>

#include "platform/runtime/resources.h"

namespace qtb {

namespace {
bool same(const std::string& a, const char* b) { return QString::fromStdString(a).compare(b, Qt::CaseInsensitive) == 0; }

// The keys that type punctuation, by the characters they type on the usual
// layout without and with Shift; the digit keys by their shifted characters.
struct CharacterKey {
  char plain, shifted;
  int code;
};
constexpr CharacterKey kCharacterKeys[] = {
    {';', ':', rt::KEY_SEMICOLON}, {'=', '+', rt::KEY_EQUALS},    {',', '<', rt::KEY_COMMA},
    {'-', '_', rt::KEY_MINUS},     {'.', '>', rt::KEY_PERIOD},    {'/', '?', rt::KEY_SLASH},
    {'`', '~', rt::KEY_BACKQUOTE}, {'[', '{', rt::KEY_LBRACKET},  {'\\', '|', rt::KEY_BACKSLASH},
    {']', '}', rt::KEY_RBRACKET},  {'\'', '"', rt::KEY_QUOTE},    {'1', '!', '1'},
    {'2', '@', '2'},               {'3', '#', '3'},               {'4', '$', '4'},
    {'5', '%', '5'},               {'6', '^', '6'},               {'7', '&', '7'},
    {'8', '*', '8'},               {'9', '(', '9'},               {'0', ')', '0'},
};

// X servers number the keys of the digit row 10 ("1") to 19 ("0"), whatever
// the layout prints on them.
int digitRowKey(const QKeyEvent& e) {
  static const bool x11Codes = QGuiApplication::platformName() == QLatin1String("xcb") ||
                               QGuiApplication::platformName() == QLatin1String("wayland");
  quint32 scan = e.nativeScanCode();
  if (!x11Codes || scan < 10 || scan > 19) return 0;
  return scan == 19 ? '0' : static_cast<int>('1' + (scan - 10));
}

// A key that types a character other than a letter or a digit: the key's own
// code, with Shift as pressed (`m` is updated when only the character says it).
int characterKey(const QKeyEvent& e, Qt::KeyboardModifiers& m) {
  QString t = e.text();
  if (t.size() != 1 || t[0].unicode() <= 0x20 || t[0].unicode() >= 0x7F) return 0;
  char c = static_cast<char>(t[0].unicode());
  if (m & Qt::KeypadModifier) {
    switch (c) {
      case '*': return rt::KEY_MULTIPLY;
      case '+': return rt::KEY_ADD;
      case '-': return rt::KEY_SUBTRACT;
      case '.':
      case ',': return rt::KEY_DECIMAL;
      case '/': return rt::KEY_DIVIDE;
      default: break;
    }
  }
  if (int digit = digitRowKey(e)) return digit;
  for (const CharacterKey& k : kCharacterKeys) {
    if (c == k.plain) {
      m &= ~Qt::ShiftModifier;
      return k.code;
    }
    if (c == k.shifted) {
      m |= Qt::ShiftModifier;
      return k.code;
    }
  }
  return 0;  // a character of another layout, on a key the runtime has no code for
}
}  // namespace

QFont mapFont(const rt::Font& f, const rt::Font& base) {
  std::string name = f.name.empty() ? base.name : f.name;
  int size = f.size > 0 ? f.size : (f.name.empty() || same(f.name, base.name.c_str()) ? base.size : 0);
  int style = f.style | (f.name.empty() ? base.style : 0);
  QFont q;
  // The old raster fonts, each as an installed font of its kind.
  if (same(name, "MS Serif") || same(name, "Times New Roman")) {
    q.setFamilies({"DejaVu Serif", "Liberation Serif", "serif"});
    q.setStyleHint(QFont::Serif);
    if (size <= 0) size = 8;
  } else if (same(name, "Fixedsys") || same(name, "Courier") || same(name, "Courier New") ||
             same(name, "Terminal")) {
    q.setFamilies({"DejaVu Sans Mono", "Liberation Mono", "monospace"});
    q.setStyleHint(QFont::Monospace);
    q.setFixedPitch(true);
    if (size <= 0) size = 9;
  } else if (same(name, "Small Fonts")) {
    q.setFamilies({"DejaVu Sans Condensed", "Liberation Sans Narrow", "DejaVu Sans", "sans-serif"});
    q.setStyleHint(QFont::SansSerif);
    if (size <= 0) size = 6;
  } else {
    // "MS Sans Serif", "Arial", "Helv" and anything unknown.
    q.setFamilies({"DejaVu Sans", "Liberation Sans", "sans-serif"});
    q.setStyleHint(QFont::SansSerif);
    if (size <= 0) size = 8;
  }
  q.setPointSize(size);
  q.setBold(style & rt::FONT_BOLD);
  q.setItalic(style & rt::FONT_ITALIC);
  q.setUnderline(style & rt::FONT_UNDERLINE);
  return q;
}

double desktopTextScale() {
  // Qt's own default where no platform theme names a font.
  constexpr double kUsualPoints = 9.0;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 1.0;
  double points = QGuiApplication::font().pointSizeF();
  return points > 0 ? points / kUsualPoints : 1.0;
}

QFont windowFont(const rt::Font& f, const rt::Font& base) {
  QFont q = mapFont(f, base);
  if (double s = desktopTextScale(); s != 1.0) q.setPointSizeF(q.pointSizeF() * s);
  return q;
}

Units unitsOf(const QFont& font) {
  QFontMetricsF fm(font);
  // The average width as the old dialog manager measured it: the letters of
  // the alphabet, upper and lower case.
  double avg = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
  Units u;
  u.cx = std::max(avg / 4.0, 0.5);
  u.cy = std::max(fm.height() / 8.0, 0.5);
  return u;
}

int Units::px(int du) const { return static_cast<int>(std::lround(du * cx)); }
int Units::py(int du) const { return static_cast<int>(std::lround(du * cy)); }
int Units::dx(int pixels) const { return static_cast<int>(std::lround(pixels / cx)); }
int Units::dy(int pixels) const { return static_cast<int>(std::lround(pixels / cy)); }

int keyCode(const QKeyEvent& e) {
  int k = e.key();
  Qt::KeyboardModifiers m = e.modifiers();
  int code = 0;
  if (k >= Qt::Key_A && k <= Qt::Key_Z) {
    code = rt::KEY_A + (k - Qt::Key_A);
  } else if (k >= Qt::Key_0 && k <= Qt::Key_9) {
    code = (m & Qt::KeypadModifier) ? rt::KEY_PAD0 + (k - Qt::Key_0) : rt::KEY_0 + (k - Qt::Key_0);
  } else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) {
    code = rt::KEY_F1 + (k - Qt::Key_F1);
  } else {
    switch (k) {
      case Qt::Key_Return:
      case Qt::Key_Enter: code = rt::KEY_ENTER; break;
      case Qt::Key_Escape: code = rt::KEY_ESC; break;
      case Qt::Key_Tab: code = rt::KEY_TAB; break;
      case Qt::Key_Backtab: code = rt::KEY_TAB; m |= Qt::ShiftModifier; break;
      case Qt::Key_Backspace: code = rt::KEY_BACKSPACE; break;
      case Qt::Key_Space: code = rt::KEY_SPACE; break;
      case Qt::Key_PageUp: code = rt::KEY_PGUP; break;
      case Qt::Key_PageDown: code = rt::KEY_PGDN; break;
      case Qt::Key_End: code = rt::KEY_END; break;
      case Qt::Key_Home: code = rt::KEY_HOME; break;
      case Qt::Key_Left: code = rt::KEY_LEFT; break;
      case Qt::Key_Up: code = rt::KEY_UP; break;
      case Qt::Key_Right: code = rt::KEY_RIGHT; break;
      case Qt::Key_Down: code = rt::KEY_DOWN; break;
      case Qt::Key_Insert: code = rt::KEY_INSERT; break;
      case Qt::Key_Delete: code = rt::KEY_DELETE; break;
      default: break;
    }
  }
  if (code == 0) {
    code = characterKey(e, m);
    if (code == 0) return 0;
  }
  if (m & Qt::ShiftModifier) code |= rt::KEY_SHIFT;
  if (m & Qt::ControlModifier) code |= rt::KEY_CTRL;
  if (m & Qt::AltModifier) code |= rt::KEY_ALT;
  return code;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

QString lines(const std::string& s) { return QString::fromStdString(s).replace(QLatin1Char('|'), QLatin1Char('\n')); }

QString resourceDir() { return QString::fromStdString(rt::resourceFolder()); }

}  // namespace qtb
