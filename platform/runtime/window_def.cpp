// The names of the control kinds and the making of a control's definition
// in code (window_def.h).
#include "platform/runtime/window_def.h"

namespace rt {

// Maps each control kind to a fixed upper-case name through a switch, and fills a ControlDef from
// a kind, two strings and a rectangle; neither function keeps state or depends on the other.
const char* kindName(ControlKind k) {
  switch (k) {
    case ControlKind::Prompt: return "PROMPT";
    case ControlKind::String: return "STRING";
    case ControlKind::Entry: return "ENTRY";
    case ControlKind::Button: return "BUTTON";
    case ControlKind::Check: return "CHECK";
    case ControlKind::Option: return "OPTION";
    case ControlKind::Radio: return "RADIO";
    case ControlKind::Group: return "GROUP";
    case ControlKind::Box: return "BOX";
    case ControlKind::Line: return "LINE";
    case ControlKind::Region: return "REGION";
    case ControlKind::Image: return "IMAGE";
    case ControlKind::List: return "LIST";
    case ControlKind::Combo: return "COMBO";
    case ControlKind::DropList: return "DROPLIST";
    case ControlKind::DropCombo: return "DROPCOMBO";
    case ControlKind::Spin: return "SPIN";
    case ControlKind::Text: return "TEXT";
    case ControlKind::Custom: return "CUSTOM";
    case ControlKind::Tab: return "TAB";
    case ControlKind::Graph: return "GRAPH";
  }
  // Reached only by a value outside the enumerators. With no default above, compilers that warn on
  // unhandled enumerators can flag a newly added kind.
  return "?";
}

// Fields without a parameter keep ControlDef's initial values, such as parent 0 (the window), step
// 1 and colours -1.
ControlDef control(ControlKind kind, std::string id, std::string text, int x, int y, int w, int h) {
  ControlDef c;
  c.kind = kind;
  // The strings arrive by value, so moving them saves a second copy; don't read the parameters
  // after this.
  c.id = std::move(id);
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  return c;
}

}  // namespace rt
