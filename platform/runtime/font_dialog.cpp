/*
 * Sends the font to the backend as text in a ModalRequest and turns the answered text back into a
 * Font.
 */
#include "platform/runtime/font_dialog.h"

#include <charconv>

#include "platform/runtime/backend.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"

namespace rt {

namespace {

int numberOf(std::string_view s) {
  int v = 0;
  // The result is not checked: v stays 0 when the text has no leading number or one too large for
  // an int.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

}  // namespace

std::string fontText(const Font& font) {
  return font.name + "|" + std::to_string(font.size) + "|" + std::to_string(font.style);
}

Font fontFromText(std::string_view text) {
  Font f;
  std::size_t a = text.find('|');
  if (a == std::string_view::npos) return f;
  std::size_t b = text.find('|', a + 1);
  if (b == std::string_view::npos) return f;
  f.name = std::string(text.substr(0, a));
  f.size = numberOf(text.substr(a + 1, b - a - 1));
  // Bits other than the three known styles are dropped from the answer.
  f.style = numberOf(text.substr(b + 1)) & (FONT_BOLD | FONT_ITALIC | FONT_UNDERLINE);
  return f;
}

bool fontDialog(std::string_view title, Font& font) {
  ModalRequest r;
  r.kind = ModalRequest::Kind::FontDialog;
  r.caption = std::string(title);
  r.text = fontText(font);
  if (Window* w = currentWindow()) r.window = w->id();
  std::string answer;
  if (waitModal(r, &answer) != 1) return false;
  Font chosen = fontFromText(answer);
  // An empty face marks an answer that could not be read, so it counts as a cancel and the
  // caller's font stays.
  if (chosen.name.empty()) return false;
  font = chosen;
  return true;
}

}  // namespace rt
