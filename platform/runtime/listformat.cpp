#include "platform/runtime/listformat.h"

#include <cctype>

#include "platform/runtime/picture.h"
#include "platform/runtime/queue.h"

namespace rt {

namespace {

// Larger numbers than this are no width, indent or field anyone means.
constexpr int kMaxNumber = 32767;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  char peek() const { return done() ? '\0' : s_[i_]; }
  void skip() { ++i_; }

  // A run of digits (with a leading '-' when `signedOk`); false, consuming
  // nothing, when there is none or it is too large.
  bool number(int& out, bool signedOk = false) {
    std::size_t j = i_;
    bool negative = false;
    if (signedOk && j < s_.size() && s_[j] == '-') {
      negative = true;
      ++j;
    }
    if (j >= s_.size() || !isDigit(s_[j])) return false;
    long v = 0;
    while (j < s_.size() && isDigit(s_[j])) {
      v = v * 10 + (s_[j++] - '0');
      if (v > kMaxNumber) return false;
    }
    i_ = j;
    out = static_cast<int>(negative ? -v : v);
    return true;
  }

  // "(n)" at the reader; false, consuming nothing, when it is not complete.
  bool indent(int& out) {
    std::size_t save = i_;
    if (peek() != '(') return false;
    skip();
    int v = 0;
    if (!number(v, true) || peek() != ')') {
      i_ = save;
      return false;
    }
    skip();
    out = v;
    return true;
  }

  // The text up to the closing `delim` after an opening one at the reader;
  // false, consuming nothing, when it is never closed.
  bool delimited(char delim, std::string& out) {
    std::size_t close = s_.find(delim, i_ + 1);
    if (close == std::string_view::npos) return false;
    out = std::string(s_.substr(i_ + 1, close - i_ - 1));
    i_ = close + 1;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
};

bool isAlign(char c) { return c == 'L' || c == 'R' || c == 'C' || c == 'D'; }

}  // namespace

std::vector<ListColumn> parseListFormat(std::string_view format) {
  std::vector<ListColumn> columns;
  Reader r(format);
  int previousField = 0;
  while (!r.done()) {
    ListColumn c;
    if (!r.number(c.width)) break;
    bool ok = true;
    if (isAlign(upper(r.peek()))) {
      c.align = upper(r.peek());
      r.skip();
      if (r.peek() == '(' && !r.indent(c.indent)) ok = false;
    }
    bool explicitField = false, headingAlignSet = false, headingIndentSet = false;
    while (ok && !r.done() && !isDigit(r.peek())) {
      char ch = r.peek();
      if (ch == '|') {
        c.rightBorder = true;
        r.skip();
      } else if (ch == '_') {
        c.underline = true;
        r.skip();
      } else if (upper(ch) == 'M') {
        c.resizable = true;
        r.skip();
      } else if (upper(ch) == 'F') {
        c.fixed = true;
        r.skip();
      } else if (ch == '#') {
        std::string n;
        int v = 0;
        if (!r.delimited('#', n)) {
          ok = false;
          break;
        }
        Reader digits(n);
        if (!digits.number(v) || !digits.done() || v < 1) {
          ok = false;
          break;
        }
        c.field = v;
        explicitField = true;
      } else if (ch == '~') {
        if (!r.delimited('~', c.heading)) {
          ok = false;
          break;
        }
        char a = upper(r.peek());
        if (a == 'L' || a == 'R' || a == 'C') {
          c.headingAlign = a;
          headingAlignSet = true;
          r.skip();
        }
        if (r.peek() == '(') {
          if (!r.indent(c.headingIndent)) {
            ok = false;
            break;
          }
          headingIndentSet = true;
        }
      } else if (ch == '@') {
        if (!r.delimited('@', c.picture)) {
          ok = false;
          break;
        }
      } else {
        ok = false;
      }
    }
    if (!explicitField) c.field = previousField + 1;
    if (!headingAlignSet) c.headingAlign = c.align == 'D' ? 'R' : c.align;
    if (!headingIndentSet) c.headingIndent = c.indent;
    previousField = c.field;
    columns.push_back(std::move(c));
    if (!ok) break;
  }
  return columns;
}

std::string cellText(const ListColumn& column, const ListSource& source, int row) {
  // A row or field that is not there shows nothing, not a zero through the picture.
  if (!source.row(row) || column.field > static_cast<int>(source.layout().fields.size())) return {};
  std::string raw = source.cell(row, column.field);
  return column.picture.empty() ? raw : formatPicture(raw, column.picture);
}

}  // namespace rt
