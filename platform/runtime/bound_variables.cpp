// Bound variables (USE): a control's value shown from its variable through
// the control's picture (display) and written back when accepted (update).
#include <cstdlib>

#include "platform/runtime/picture.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_internal.h"

namespace rt {

namespace {
// Items of a fixed list as (text, value): "Main|#1|Side|#2" gives each text
// the value after it; without values the text is its own value.
struct Item {
  std::string text, value;
};
std::vector<Item> itemsOf(const Control& c) {
  std::vector<Item> out;
  for (const std::string& s : c.items) {
    // A "#" entry belongs to the text before it, so one that comes first has no owner and stands
    // as a text of its own. Of two in a row, the later replaces the earlier value.
    if (!s.empty() && s[0] == '#' && !out.empty()) {
      out.back().value = s.substr(1);
    } else {
      out.push_back({s, s});
    }
  }
  return out;
}

}  // namespace

// ---- Use ------------------------------------------------------------------

std::string Use::get() const {
  // A bound string goes before a record field; with neither there is nothing to read, and the
  // result is empty.
  if (text) return *text;
  if (!base) return {};
  return fieldText(field, base);
}

void Use::set(std::string_view value) {
  if (text) {
    *text = std::string(value);
    return;
  }
  if (base) setFieldText(field, base, value);
}

// Only the address is kept, so the string must outlive every control bound to it.
Use Use::of(std::string& s) {
  Use u;
  u.text = &s;
  return u;
}

Use Use::of(std::int32_t& v) {
  Use u;
  u.base = &v;
  // The plain integer is described as a record of one Long field, so get() and set() convert it
  // just as they do a real record's field.
  u.field = Field{"", FieldType::Long, 0, 4};
  return u;
}

Use Use::of(void* record, const Layout& layout, std::string_view fieldName) {
  Use u;
  int i = layout.find(fieldName);
  // A name the layout does not have gives a Use with no target: get() then reads empty and set()
  // does nothing.
  if (i < 0) return u;
  u.base = record;
  u.field = layout.fields[static_cast<std::size_t>(i)];
  return u;
}

// Copies variables into controls and never the other way; f = 0 refreshes each bound control.
void Window::display(int f) {
  for (Control* each : boundControls()) {
    Control& c = *each;
    if (f != 0 && c.number != f) continue;
    const Use& u = c.def.use;
    if (!u.bound()) continue;
    std::string v = u.get();
    switch (c.def.kind) {
      case ControlKind::Check: {
        std::string on = c.def.value.empty() ? "1" : c.def.value;
        // The variable is trimmed first, since a blank-padded field would otherwise never equal
        // the check's value.
        c.checked = trimRight(v) == on;
        break;
      }
      case ControlKind::Option: {
        // Cleared first, so a value that matches no radio leaves none selected.
        c.selected = 0;
        for (Control& r : controls_) {
          if (r.def.parent != c.number || r.def.kind != ControlKind::Radio) continue;
          r.checked = trimRight(r.def.value.empty() ? r.text : r.def.value) == trimRight(v);
          if (r.checked) c.selected = r.number;
        }
        break;
      }
      case ControlKind::DropList:
      case ControlKind::List:
      case ControlKind::Tab: {
        // With no fixed items there is nothing to match: a tab reads its variable as the tab's
        // number, while a list keeps the selection it has.
        if (c.items.empty()) {
          if (c.def.kind == ControlKind::Tab) c.selected = std::atoi(v.c_str());
          break;
        }
        c.selected = 0;
        auto items = itemsOf(c);
        // Selections count from 1: with "Main|#1|Side|#2" and a variable of "2", the second pair
        // matches and selected becomes 2. The loop runs on after a match, so the last of equal
        // values wins.
        for (std::size_t i = 0; i < items.size(); ++i)
          if (detail::iequal(trimRight(items[i].value), trimRight(v))) c.selected = static_cast<int>(i) + 1;
        break;
      }
      default:
        c.value = c.picture.empty() ? trimRight(v) : formatPicture(v, c.picture);
        break;
    }
  }
  touch();
}

void Window::update(int f) {
  for (Control* each : boundControls()) {
    Control& c = *each;
    if (f != 0 && c.number != f) continue;
    Use& u = c.def.use;
    if (!u.bound()) continue;
    switch (c.def.kind) {
      case ControlKind::Check: {
        std::string on = c.def.value.empty() ? "1" : c.def.value;
        // A check with the value "Y" writes "Y" or empty text; one without a value writes "1" or
        // "0".
        u.set(c.checked ? on : (c.def.value.empty() ? "0" : ""));
        break;
      }
      case ControlKind::Option: {
        // With no radio chosen, the variable keeps what it had.
        const Control* r = has(c.selected) ? &control(c.selected) : nullptr;
        if (r) u.set(r->def.value.empty() ? r->text : r->def.value);
        break;
      }
      case ControlKind::DropList:
      case ControlKind::List:
      case ControlKind::Tab: {
        auto items = itemsOf(c);
        // A selection outside the items writes nothing for a list, but a tab writes its number,
        // which display() reads back when there are no items.
        if (c.selected >= 1 && c.selected <= static_cast<int>(items.size()))
          u.set(items[static_cast<std::size_t>(c.selected - 1)].value);
        else if (c.def.kind == ControlKind::Tab)
          u.set(std::to_string(c.selected));
        break;
      }
      // These kinds take no input, so they must not reach the default case and write to their
      // variable.
      case ControlKind::Prompt:
      case ControlKind::String:
      case ControlKind::Button:
      case ControlKind::Group:
      case ControlKind::Box:
      case ControlKind::Line:
      case ControlKind::Image:
      case ControlKind::Region:
        break;
      default:
        // The variable is read back afterwards because storing into a typed field can change the
        // value; the control then shows what is really held.
        u.set(c.picture.empty() ? c.value : deformatPicture(c.value, c.picture));
        // Show the value the way the picture shows it.
        c.value = c.picture.empty() ? trimRight(u.get()) : formatPicture(u.get(), c.picture);
        break;
    }
  }
  touch();
}

}  // namespace rt
