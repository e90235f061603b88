// GK_OPENTOOLBOX: the toolbox's window procedure, its pages and refreshes
// (the rules are drawn in toolbox.h).
#include "chart/toolbox.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/graph_data.h"
#include "chart/serial.h"
#include "chart/state.h"
#include "chart/toolbox_window.h"
#include "platform/graph_model/graph_types.h"
#include "platform/runtime/font_dialog.h"
#include "platform/runtime/scheduler.h"

namespace gk {

namespace {

// Runs the toolbox window and keeps its controls, ToolboxSettings and the edited graph in step. An
// edit travels from a control into ToolboxSettings, then into the pending changes, and a posted
// event tells the graph window to apply them. The other way, the refresh functions read
// ToolboxSettings and set lists, swatches and entries from it. OpenToolbox owns the event loop: it
// handles window events itself and passes control events to ControlEvent, which asks one page
// handler after another. A handler must update the setting before it reports, because the settings
// are what a later refresh shows.
enum : int { PAGE_TYPE = 1, PAGE_DATA, PAGE_TEXT, PAGE_FONT, PAGE_AXIS, PAGE_TICK, PAGE_COLOR, PAGE_PATTERN };
enum : int { STYLE_NUMBER = 2 };  // the axis style that shows the user's minimum and maximum

// The graph type list holds the types in the table's order.
int TypeCodeAt(int position) {
  // Positions count from 1 and the table from 0. A position outside the table, such as 0, gives
  // type code 0.
  const auto types = graph::graphTypes();
  if (position < 1 || position > static_cast<int>(types.size())) return 0;
  return types[static_cast<std::size_t>(position - 1)].code;
}

int TypePosition(int code) {
  // The inverse of TypeCodeAt. The subtraction needs typeOf() to point into the table graphTypes()
  // returns: the third type has offset 2 and so position 3. An unknown code gives 0.
  const graph::GraphType* type = graph::typeOf(code);
  return type ? static_cast<int>(type - graph::graphTypes().data()) + 1 : 0;
}

bool IsPie(int code) {
  // A code that is not in the table counts as no pie, so the explode row stays hidden for it.
  const graph::GraphType* type = graph::typeOf(code);
  return type && type->family == graph::Family::Pie;
}

// Which of the style lists a graph type uses; STYLES_NONE for none.
int StyleListOf(int code) {
  const graph::GraphType* type = graph::typeOf(code);
  return type ? type->styles : graph::STYLES_NONE;
}

std::string ElementCaption() { return "#" + std::to_string(ToolboxSettings.SelectedElement); }

}  // namespace

// "#2" says to a listener what it selects: the element, named as the data
// grid's legend column names it.
void ShowElementButton(Toolbox& t, int button) {
  // Element 2 is read from grid row 3, whose first cell holds its legend. The speech is then
  // "Element 2 (Sales)", or plain "Element 2" when the row is missing or its legend is blank.
  const int e = ToolboxSettings.SelectedElement;
  std::string speech = "Element " + std::to_string(e);
  if (const auto* row = static_cast<const DataGridRow*>(DataGridQueue.row(e + 1)); row && e >= 1) {
    std::string legend = rt::trimRight(row->CELL[0].str());
    if (!legend.empty()) speech += " (" + legend + ")";
  }
  t.w.setText(button, ElementCaption());
  t.w.setSpeech(button, speech);
}

namespace {

// An edit the user made: queued for the graph window, which is told.
void Report(int code, std::int32_t value) {
  // The change is queued before the event is posted, so it is already waiting when the graph
  // window gets its turn.
  AddPendingChange(code, value);
  PostApplyChanges();
}
void Report(int code, std::string_view value) {
  AddPendingChange(code, value);
  PostApplyChanges();
}

// The event carries no state of its own, so callers set QN_GKW_TOOLBOXSW first. A thread number of
// 0 is skipped.
void TellGraphWindows() {
  for (int i = 1; i <= QN_GKW_ACTIVETHREADS; ++i)
    if (int thread = GK_GETGRAPHTHREAD(i)) rt::post(evToolboxState, 0, thread);
}

// ---- pages --------------------------------------------------------------------

int FocusControlOf(Toolbox& t, int page) {
  // The pattern page falls to the default 0, since which of its two groups shows depends on the
  // graph type. ShowPage and RefreshToolbox then select nothing.
  switch (page) {
    case PAGE_TYPE: return TB.GraphType;
    case PAGE_DATA: return TB.DataGrid;
    case PAGE_TEXT: return TB.GraphTitle;
    case PAGE_FONT: return TB.FontButton[0];
    case PAGE_AXIS: return t.yAxis ? TB.YAxisRadio : TB.XAxisRadio;
    case PAGE_TICK: return TB.Ticks;
    case PAGE_COLOR: return TB.Palette;
    default: return 0;
  }
}

void ShowGroup(Toolbox& t, int group, bool on) {
  // Hiding and disabling go together, so a group is enabled just when its page is shown.
  t.w.hide(group, !on);
  t.w.disable(group, !on);
}

// Page 8 shows the line pickers for line-like graphs, the fill patterns
// for the others.
void ShowPatternOrLineGroup(Toolbox& t) {
  // Exactly one of the two groups is left on. RefreshToolbox calls this again while page 8 is
  // open, because a newly handed over graph may need the other group.
  bool lines = graph::lineType(ToolboxSettings.GraphType);
  ShowGroup(t, TB.PageGroup[PAGE_PATTERN], !lines);
  ShowGroup(t, TB.LineGroup, lines);
}

void SetPage8Caption(Toolbox& t) {
  // Must run after each change of GraphType, as TypeChosen and RefreshToolbox do, or the radio
  // would name the wrong kind of picker.
  const char* text = graph::lineType(ToolboxSettings.GraphType) ? "Lines" : "Pattern";
  if (t.w.text(TB.PageRadio[PAGE_PATTERN]) != text) t.w.setText(TB.PageRadio[PAGE_PATTERN], text);
}

void ShowPage(Toolbox& t, int page) {
  // Choosing the page that is already open does nothing, so the focus is not moved either.
  if (page == t.page) return;
  if (t.page == PAGE_DATA) {
    ShowGroup(t, TB.DataGrid, false);
  } else if (t.page == PAGE_PATTERN) {
    // Both groups are switched off without asking which one was on, so the result does not depend
    // on the current graph type.
    ShowGroup(t, TB.PageGroup[PAGE_PATTERN], false);
    ShowGroup(t, TB.LineGroup, false);
  } else {
    ShowGroup(t, TB.PageGroup[static_cast<std::size_t>(t.page)], false);
  }
  // t.page doubles as the index into PageGroup for the next hide, so it changes only after the old
  // page has been hidden.
  t.page = page;
  if (page == PAGE_DATA) ShowGroup(t, TB.DataGrid, true);
  else if (page == PAGE_PATTERN) ShowPatternOrLineGroup(t);
  else ShowGroup(t, TB.PageGroup[static_cast<std::size_t>(page)], true);
  // Remembered as well as selected: RefreshToolbox falls back on it when it does not keep the
  // user's own focus.
  t.focusControl = FocusControlOf(t, page);
  if (t.focusControl) t.w.select(t.focusControl);
}

// ---- page 1 ---------------------------------------------------------------------

// The explode row (prompt, element button, check box) is for pies only.
void ShowExplodeRowOnly(Toolbox& t) {
  // Changes visibility only. The check box value and the button caption come from
  // RefreshExplodeRow, so a mere change of type need not read the element again.
  bool pie = IsPie(ToolboxSettings.GraphType);
  for (int f : {TB.ExplodePrompt, TB.ExplodeElement, TB.Explode}) t.w.hide(f, !pie);
}

void RefreshExplodeRow(Toolbox& t) {
  // The selected element's value is loaded before the check box is displayed, so the box does not
  // show the previous element's.
  ToolboxSettings.Explode = static_cast<std::uint8_t>(ElementValue(dt::ExtraData));
  ShowElementButton(t, TB.ExplodeElement);
  t.w.display(TB.Explode);
  ShowExplodeRowOnly(t);
}

void TypeChosen(Toolbox& t) {
  // Runs as the selection moves, so the graph follows at once. The style list is left alone until
  // the type is accepted (TypeAccepted).
  ToolboxSettings.GraphType = static_cast<std::uint8_t>(TypeCodeAt(t.w.selected(TB.GraphType)));
  ShowExplodeRowOnly(t);
  SetPage8Caption(t);
  Report(dt::GraphType, ToolboxSettings.GraphType);
}

void TypeAccepted(Toolbox& t) {
  // A style of the old type means nothing for the new one. ShowStyleList may replace this 0 by the
  // list's own starting value, so it has to run before the report; a type without a style list
  // reports 0.
  ToolboxSettings.GraphStyle = 0;
  ShowStyleList(t);
  // The graph shows the style the list now shows (the line list's 0 is 4).
  Report(dt::GraphStyle, ToolboxSettings.GraphStyle);
}

bool TypePageEvent(Toolbox& t) {
  // Like the other page handlers, this returns true once the field is one of its own, even if the
  // event needs no action. False lets ControlEvent ask the next handler.
  const int f = t.w.field(), e = t.w.event();
  if (f == TB.GraphType) {
    if (e == rt::EVENT_NEWSELECTION) TypeChosen(t);
    if (e == rt::EVENT_ACCEPTED) TypeAccepted(t);
    return true;
  }
  for (int i = 0; i < kStyleLists; ++i) {
    if (f != TB.StyleList[static_cast<std::size_t>(i)]) continue;
    if (e == rt::EVENT_NEWSELECTION) {
      // Styles are stored as values, not list positions; value() translates here and position()
      // translates back in ShowStyleList.
      ToolboxSettings.GraphStyle = static_cast<std::uint8_t>(graph::styleList(i).value(t.w.selected(f)));
      Report(dt::GraphStyle, ToolboxSettings.GraphStyle);
    }
    return true;
  }
  if (f == TB.GridStyle) {
    if (e == rt::EVENT_NEWSELECTION) {
      // Position 1 stands for value 0; RefreshToolbox adds the 1 back.
      ToolboxSettings.GridStyle = static_cast<std::uint8_t>(t.w.selected(f) - 1);
      Report(dt::GridStyle, ToolboxSettings.GridStyle);
    }
    return true;
  }
  if (f == TB.Explode) {
    if (e == rt::EVENT_ACCEPTED) {
      ToolboxSettings.Explode = t.w.checked(f) ? 1 : 0;
      StoreElementValue(dt::ExtraData, ToolboxSettings.Explode);
      // Explode belongs to one element, so the change is queued with the element's number.
      // Report() has no parameter for it, hence the separate post.
      AddPendingChange(dt::ExtraData, ToolboxSettings.Explode, ToolboxSettings.SelectedElement);
      PostApplyChanges();
    }
    return true;
  }
  return false;
}

// ---- page 3 ---------------------------------------------------------------------

bool TextPageEvent(Toolbox& t) {
  const int f = t.w.field(), e = t.w.event();
  ToolboxRecord& s = ToolboxSettings;
  // Each row ties an entry to the code it reports and the setting it fills. The text is a
  // reference into ToolboxSettings, not a copy.
  const struct { int control, code; const files::String<40>& text; } titles[] = {
      {TB.GraphTitle, dt::GraphTitle, s.GraphTitle},
      {TB.LeftTitle, dt::LeftTitle, s.LeftTitle},
      {TB.BottomTitle, dt::BottomTitle, s.BottomTitle}};
  for (const auto& title : titles) {
    if (f != title.control) continue;
    // The entry has stored what was typed.
    if (e == rt::EVENT_ACCEPTED) Report(title.code, title.text.str());
    return true;
  }
  if (f == TB.LabelStyle) {
    if (e == rt::EVENT_NEWSELECTION) {
      s.Labels = static_cast<std::uint8_t>(t.w.selected(f) - 1);
      Report(dt::Labels, s.Labels);
    }
    return true;
  }
  if (f == TB.LegendStyle) {
    if (e == rt::EVENT_NEWSELECTION) {
      // The list starts at -1: position 1 gives -1 (no legend), position 2 gives 0. RefreshToolbox
      // adds the 2 back.
      s.LegendStyle = static_cast<std::int16_t>(t.w.selected(f) - 2);
      // The reset is queued ahead of the style, and the post inside Report() serves both changes.
      if (s.LegendStyle == -1) AddPendingChange(dt::DataReset, 5);
      Report(dt::LegendStyle, s.LegendStyle);
    }
    return true;
  }
  return false;
}

// ---- page 4 ---------------------------------------------------------------------

rt::Font AsDialogFont(const FontGroup& g) {
  rt::Font f;
  f.name = g.FontName.str();
  // Tenths of a point, shown to the nearest whole point.
  f.size = static_cast<int>(std::lround(g.FontSize / 10.0));
  const int s = g.FontStyle;
  // The low 12 bits are the weight, and 600 or more counts as bold. Style 4796 is 4096 + 700: the
  // mask leaves 700, so bold, and bit 0x1000 adds italic.
  f.style = ((s & 0x0FFF) >= 600 ? rt::FONT_BOLD : 0) | (s & 0x1000 ? rt::FONT_ITALIC : 0) |
            (s & 0x2000 ? rt::FONT_UNDERLINE : 0);
  return f;
}

std::int32_t StyleNumber(const rt::Font& f) {
  // The reverse of AsDialogFont, but only weights 400 and 700 come out: a stored weight of 600
  // returns from the dialog as 700.
  return (f.style & rt::FONT_BOLD ? 700 : 400) + (f.style & rt::FONT_ITALIC ? 0x1000 : 0) +
         (f.style & rt::FONT_UNDERLINE ? 0x2000 : 0);
}

// Button i: 0 title, 1 left and bottom titles, 2 labels, 3 legends.
void ChooseFont(int i) {
  FontGroup* groups[] = {&ToolboxSettings.TitleFont, &ToolboxSettings.AxisTitleFont, &ToolboxSettings.LabelFont,
                         &ToolboxSettings.LegendFont};
  FontGroup& g = *groups[i];
  rt::Font f = AsDialogFont(g);
  // The dialog works on a copy, so a cancel leaves the settings and the queue untouched.
  if (!rt::fontDialog("Available Type Faces", f)) return;
  g.FontName = f.name;
  g.FontStyle = StyleNumber(f);
  // Back to tenths, held between 5 and 50 points: 12 points give 120, while 72 points give 720 and
  // are cut to 500.
  g.FontSize = std::clamp(f.size * 10, 50, 500);
  // Labels and legend share one face on the graph control.
  if (i == 2) ToolboxSettings.LegendFont.FontName = f.name;
  if (i == 3) ToolboxSettings.LabelFont.FontName = f.name;
  // Relies on the codes lying in threes (name, size, style) in the order of the buttons: button 2,
  // the labels, starts at TitleFontName + 6.
  const int name = dt::TitleFontName + 3 * i;
  AddPendingChange(name, g.FontName.str());
  AddPendingChange(name + 1, g.FontSize);
  AddPendingChange(name + 2, g.FontStyle);
  // Only the face is passed on to the partner group; its size and style stay its own.
  if (i == 2) AddPendingChange(dt::LegendFontName, g.FontName.str());
  if (i == 3) AddPendingChange(dt::LabelFontName, g.FontName.str());
  // One post after the whole batch, so the graph window is told once for up to four changes.
  PostApplyChanges();
}

bool FontPageEvent(Toolbox& t) {
  for (int i = 0; i < 4; ++i)
    if (t.w.field() == TB.FontButton[static_cast<std::size_t>(i)]) {
      if (t.w.event() == rt::EVENT_ACCEPTED) ChooseFont(i);
      return true;
    }
  return false;
}

// ---- page 5 and 6 -----------------------------------------------------------------

// The number entries of pages 5 and 6, each stored by the entry.
std::int32_t NumberEntryValue(int code) {
  const ToolboxRecord& s = ToolboxSettings;
  // The default answers for YAxisTicks and for every code without a case, so a new number entry
  // needs its own case here.
  switch (code) {
    case dt::XAxisMin: return s.XAxisMin;
    case dt::XAxisMax: return s.XAxisMax;
    case dt::YAxisMin: return s.YAxisMin;
    case dt::YAxisMax: return s.YAxisMax;
    case dt::TickEvery: return s.TickEvery;
    case dt::XAxisTicks: return s.XAxisTicks;
    default: return s.YAxisTicks;
  }
}

bool NumberEntryEvent(Toolbox& t) {
  // A new number entry needs a row here as well as a case in NumberEntryValue.
  const struct { int control, code; } entries[] = {
      {TB.XAxisMin, dt::XAxisMin},     {TB.XAxisMax, dt::XAxisMax},     {TB.YAxisMin, dt::YAxisMin},
      {TB.YAxisMax, dt::YAxisMax},     {TB.TickEvery, dt::TickEvery},   {TB.XAxisTicks, dt::XAxisTicks},
      {TB.YAxisTicks, dt::YAxisTicks}};
  for (const auto& entry : entries) {
    if (t.w.field() != entry.control) continue;
    if (t.w.event() == rt::EVENT_ACCEPTED) Report(entry.code, NumberEntryValue(entry.code));
    return true;
  }
  return false;
}

bool AxisPageEvent(Toolbox& t) {
  const int f = t.w.field(), e = t.w.event();
  ToolboxRecord& s = ToolboxSettings;
  if (f == TB.AxisOption) {
    // True only when the chosen radio differs from the axis on show. Switching axes changes the
    // view alone, so nothing is queued.
    if (e == rt::EVENT_ACCEPTED && (t.w.selected(f) == TB.YAxisRadio) != t.yAxis) {
      t.yAxis = !t.yAxis;
      ShowAxisControls(t);
    }
    return true;
  }
  if (f != TB.XAxisPos && f != TB.YAxisPos && f != TB.XAxisStyle && f != TB.YAxisStyle) return false;
  // Other events of these four lists are claimed but need no action.
  if (e != rt::EVENT_NEWSELECTION) return true;
  const auto value = static_cast<std::uint8_t>(t.w.selected(f) - 1);
  if (f == TB.XAxisPos || f == TB.YAxisPos) {
    // Kept as the style lists are, so switching axes shows what was chosen.
    (f == TB.XAxisPos ? s.XAxisPos : s.YAxisPos) = value;
    Report(f == TB.XAxisPos ? dt::XAxisPos : dt::YAxisPos, value);
    return true;
  }
  (f == TB.XAxisStyle ? s.XAxisStyle : s.YAxisStyle) = value;
  Report(f == TB.XAxisStyle ? dt::XAxisStyle : dt::YAxisStyle, value);
  // The new style decides whether the minimum, maximum and tick entries are shown: position 3
  // gives value 2, STYLE_NUMBER, which brings them up.
  ShowAxisControls(t);
  return true;
}

bool TickPageEvent(Toolbox& t) {
  if (t.w.field() != TB.Ticks) return false;
  if (t.w.event() == rt::EVENT_NEWSELECTION) {
    ToolboxSettings.Ticks = static_cast<std::uint8_t>(t.w.selected(TB.Ticks) - 1);
    Report(dt::Ticks, ToolboxSettings.Ticks);
  }
  return true;
}

// ---- page 7 -----------------------------------------------------------------------

int ListIndex(const std::array<int, 3>& lists, int f) {
  // Returns which of the three lists the field is, or -1. ColourPageEvent uses it only as a
  // membership test, since the colour comes from the list's selection.
  for (int i = 0; i < 3; ++i)
    if (lists[static_cast<std::size_t>(i)] == f) return i;
  return -1;
}

// The element buttons of pages 1, 7 and 8.
bool ElementButtonEvent(Toolbox& t) {
  const int f = t.w.field();
  if (f != TB.ColourElement && f != TB.ExplodeElement && f != TB.PatternElement && f != TB.LineElement) return false;
  if (t.w.event() == rt::EVENT_ACCEPTED) {
    // The selection moves first; the event then comes back to this window's own loop, which runs
    // RefreshElement. The four buttons thus share one refresh.
    NextElement();
    rt::post(evSelectionChanged, 0, rt::thread());
  }
  return true;
}

bool ColourPageEvent(Toolbox& t) {
  const int f = t.w.field(), e = t.w.event();
  ToolboxRecord& s = ToolboxSettings;
  // Unlike the other handlers it does not claim its fields for other events. ControlEvent asks it
  // last and ignores the answer.
  if (e != rt::EVENT_NEWSELECTION) return false;
  const int colour = t.w.selected(f) - 1;
  if (f == TB.Palette) {
    s.Palette = static_cast<std::uint8_t>(colour);
    Report(dt::Palette, s.Palette);
    // The same index means another colour in another palette, so lists and swatches are set again.
    ShowColourPage(t);
    return true;
  }
  if (ListIndex(TB.BackgroundList, f) >= 0) {
    t.w.setColors(TB.BackgroundSwatch, -1, SwatchColour(colour, s.Palette));
    s.Background = static_cast<std::uint8_t>(colour);
    Report(dt::Background, colour);
    return true;
  }
  if (ListIndex(TB.ForegroundList, f) >= 0) {
    t.w.setColors(TB.ForegroundSwatch, -1, SwatchColour(colour, s.Palette));
    s.Foreground = static_cast<std::uint8_t>(colour);
    Report(dt::Foreground, colour);
    return true;
  }
  if (ListIndex(TB.ElementList, f) >= 0) {
    t.w.setColors(TB.ElementSwatch, -1, SwatchColour(colour, s.Palette));
    s.ElementColour = static_cast<std::uint8_t>(colour);
    // The colour is kept with the element as well as in the settings: RefreshElementParts reloads
    // ElementColour from the element data when the selection moves.
    StoreElementValue(dt::ColorData, colour);
    AddPendingChange(dt::ColorData, colour, s.SelectedElement);
    PostApplyChanges();
    return true;
  }
  return false;
}

// ---- the window's own events ---------------------------------------------------------

void PageChosen(Toolbox& t) {
  // The option's selection is the control number of a radio, not a page number, so the page is
  // found by searching PageRadio, which is used from index 1.
  const int radio = t.w.selected(TB.PageOption);
  for (int p = 1; p <= 8; ++p)
    if (TB.PageRadio[static_cast<std::size_t>(p)] == radio) ShowPage(t, p);
  // Chosen by an arrow key: the keyboard stays in the radio group, so the
  // next arrow goes on to the next page.
  const int key = t.w.keyCode();
  if (key == rt::KEY_UP || key == rt::KEY_DOWN || key == rt::KEY_LEFT || key == rt::KEY_RIGHT) t.w.select(radio);
}

void ControlEvent(Toolbox& t) {
  // Checked before the field handlers, so F6 works from whichever control has the focus. With no
  // graph window to go to, it beeps.
  if (t.w.event() == rt::EVENT_ALERTKEY && t.w.keyCode() == rt::KEY_F6) {
    // F6 goes back to the graph window being edited, as office programs
    // move between a document and its tool windows.
    if (QN_GKW_GRAPHTHREAD != 0) rt::post(evTakeKeyboard, 0, QN_GKW_GRAPHTHREAD);
    else rt::beep();
    return;
  }
  if (t.w.field() == TB.PageOption) {
    if (t.w.event() == rt::EVENT_ACCEPTED) PageChosen(t);
    return;
  }
  // From here the first handler that claims the field ends the search. Handlers with side effects
  // must therefore test the field first.
  if (CellEditorEvent(t)) return;
  if (t.w.field() == TB.DataGrid) return GridEvent(t);
  if (PickerEvent(t)) return;
  if (ElementButtonEvent(t) || TypePageEvent(t) || TextPageEvent(t) || FontPageEvent(t) || AxisPageEvent(t) ||
      NumberEntryEvent(t) || TickPageEvent(t))
    return;
  ColourPageEvent(t);
}

void Closing() {
  // Cleared before the graph windows are told, because the event itself does not say whether the
  // toolbox is open.
  QN_GKW_TOOLBOXSW = 0;
  TellGraphWindows();
}

}  // namespace

// ---- refreshes -------------------------------------------------------------------------

void ShowStyleList(Toolbox& t) {
  // Everything is hidden first, so a type without a style list, marked by a negative number,
  // leaves neither prompt nor list behind.
  t.w.hide(TB.StylePrompt);
  for (int f : TB.StyleList) t.w.hide(f);
  const int list = StyleListOf(ToolboxSettings.GraphType);
  if (list < 0) return;
  const int f = TB.StyleList[static_cast<std::size_t>(list)];
  t.w.unhide(TB.StylePrompt);
  t.w.unhide(f);
  // A list whose values have no 0 reads 0 as a value of its own (the line
  // list's flags: Lines).
  const graph::StyleList& styles = graph::styleList(list);
  // This changes the setting and not just the display, but queues nothing; TypeAccepted reports
  // the result itself.
  if (ToolboxSettings.GraphStyle == 0) ToolboxSettings.GraphStyle = static_cast<std::uint8_t>(styles.zero);
  t.w.setSelected(f, styles.position(ToolboxSettings.GraphStyle));
}

void ShowAxisControls(Toolbox& t) {
  const ToolboxRecord& s = ToolboxSettings;
  for (int f : {TB.XAxisPos, TB.YAxisPos, TB.XAxisStyle, TB.YAxisStyle, TB.MinimumPrompt, TB.MaximumPrompt,
                TB.XAxisMin, TB.YAxisMin, TB.XAxisMax, TB.YAxisMax, TB.XTicksPrompt, TB.XAxisTicks, TB.YTicksPrompt,
                TB.YAxisTicks})
    t.w.hide(f);
  // The tick entries follow each axis's own style and not the axis radio, so both pairs may show
  // at once. The minimum and maximum below appear only for the chosen axis.
  if (s.XAxisStyle == STYLE_NUMBER) {
    t.w.unhide(TB.XTicksPrompt);
    t.w.unhide(TB.XAxisTicks);
  }
  if (s.YAxisStyle == STYLE_NUMBER) {
    t.w.unhide(TB.YTicksPrompt);
    t.w.unhide(TB.YAxisTicks);
  }
  const bool y = t.yAxis;
  t.w.unhide(y ? TB.YAxisPos : TB.XAxisPos);
  t.w.unhide(y ? TB.YAxisStyle : TB.XAxisStyle);
  if ((y ? s.YAxisStyle : s.XAxisStyle) == STYLE_NUMBER) {
    for (int f : {TB.MinimumPrompt, TB.MaximumPrompt}) t.w.unhide(f);
    t.w.unhide(y ? TB.YAxisMin : TB.XAxisMin);
    t.w.unhide(y ? TB.YAxisMax : TB.XAxisMax);
  }
  // The lists of both axes are set, hidden ones too, so switching axes finds the right selection.
  t.w.setSelected(TB.XAxisPos, s.XAxisPos + 1);
  t.w.setSelected(TB.YAxisPos, s.YAxisPos + 1);
  t.w.setSelected(TB.XAxisStyle, s.XAxisStyle + 1);
  t.w.setSelected(TB.YAxisStyle, s.YAxisStyle + 1);
}

void ShowColourPage(Toolbox& t) {
  const ToolboxRecord& s = ToolboxSettings;
  for (const auto* row : {&TB.BackgroundList, &TB.ForegroundList, &TB.ElementList})
    for (int f : *row) t.w.hide(f);
  // Each row has three lists and the palette picks one. A palette above 2 uses the last list,
  // which keeps the index inside the array.
  const std::size_t p = std::min<std::size_t>(s.Palette, 2);
  t.w.unhide(TB.BackgroundList[p]);
  t.w.unhide(TB.ForegroundList[p]);
  t.w.unhide(TB.ElementList[p]);
  t.w.setSelected(TB.BackgroundList[p], s.Background + 1);
  t.w.setSelected(TB.ForegroundList[p], s.Foreground + 1);
  t.w.setSelected(TB.ElementList[p], s.ElementColour + 1);
  t.w.setColors(TB.BackgroundSwatch, -1, SwatchColour(s.Background, s.Palette));
  t.w.setColors(TB.ForegroundSwatch, -1, SwatchColour(s.Foreground, s.Palette));
  t.w.setColors(TB.ElementSwatch, -1, SwatchColour(s.ElementColour, s.Palette));
}

namespace {

// Steps 2 to 4 of RefreshElement: the element's colour and pickers.
void RefreshElementParts(Toolbox& t) {
  ToolboxRecord& s = ToolboxSettings;
  // The palette must be settled before this runs, since it picks both the list and the swatch's
  // colour. The value read here replaces the previous element's colour.
  s.ElementColour = static_cast<std::uint8_t>(DrawnElementValue(dt::ColorData));
  const std::size_t p = std::min<std::size_t>(s.Palette, 2);
  t.w.setSelected(TB.ElementList[p], s.ElementColour + 1);
  t.w.setColors(TB.ElementSwatch, -1, SwatchColour(s.ElementColour, s.Palette));
  ShowElementButton(t, TB.ColourElement);
  RefreshPatternPicker(t);
  RefreshLinePickers(t);
}

}  // namespace

void RefreshElement(Toolbox& t) {
  // RefreshToolbox calls the same two parts itself, with the grid and axis controls in between. A
  // new per-element control belongs in one of these parts, so both paths refresh it.
  RefreshExplodeRow(t);
  RefreshElementParts(t);
}

void RefreshToolbox(Toolbox& t, bool keepFocus) {
  // Read before anything is hidden or shown, since that could move the focus.
  const int had = t.w.focus();
  ToolboxRecord& s = ToolboxSettings;
  if (t.page == PAGE_PATTERN) ShowPatternOrLineGroup(t);
  SetPage8Caption(t);
  // Back to the first element before the explode row, the grid and the pickers are refreshed,
  // because they work from the selection.
  s.SelectedPoint = s.SelectedSet = s.SelectedElement = 1;
  t.w.setSelected(TB.GraphType, TypePosition(s.GraphType));
  ShowStyleList(t);
  t.w.setSelected(TB.GridStyle, s.GridStyle + 1);
  RefreshExplodeRow(t);
  ResetGrid(t);
  ShowAxisControls(t);
  t.w.setSelected(TB.Ticks, s.Ticks + 1);
  t.w.setSelected(TB.LabelStyle, s.Labels + 1);
  t.w.setSelected(TB.LegendStyle, s.LegendStyle + 2);
  t.w.setSelected(TB.Palette, s.Palette + 1);
  ShowColourPage(t);
  RefreshElementParts(t);
  t.w.display();
  // A graph window that comes to the front refreshes the toolbox whenever
  // its turn comes, which may be after the user has tabbed on: the keyboard
  // stays where the user put it, while that control is still there.
  const bool keep = keepFocus && had != 0 && t.w.shown(had) && t.w.enabled(had);
  // A control that the new graph type has hidden, or that lies on a closed page, cannot keep the
  // focus; the page's own control gets it instead.
  if (keep)
    t.w.select(had);
  else if (t.focusControl)
    t.w.select(t.focusControl);
}

void OpenToolbox() {
  rt::Window w(ToolboxWindowDef());
  // Changes left over from before this window opened are dropped, so they do not reach a graph
  // with its first edit.
  PendingChangeQueue.free();
  PendingChangeQueue.clear();
  w.open();
  // The exported caption is a fixed-length field, so its full size is taken and trailing blanks
  // are cut. A blank one leaves the window's own title.
  const std::string caption = rt::trimRight(std::string_view(QN_GKW_TOOLBOXTITLEBAR, sizeof QN_GKW_TOOLBOXTITLEBAR));
  if (!caption.empty()) w.setTitle(caption);
  Toolbox t(w);
  CreateCellEditor(t);
  // Comes after CreateCellEditor, so controls made there get the F6 key too.
  for (int f = 1; f <= w.controlCount(); ++f) w.alert(f, rt::KEY_F6);
  w.setSelected(TB.PageOption, TB.PageRadio[PAGE_TYPE]);
  w.setSelected(TB.AxisOption, TB.XAxisRadio);
  t.focusControl = TB.GraphType;
  // The graph handed over says which line pickers it uses; with none yet
  // they start with the patterns.
  if (ToolboxSettings.LineMode.str().empty()) ToolboxSettings.LineMode = "Pattern";
  RefreshToolbox(t);
  // Window events end in continue and never reach ControlEvent; the rest go there only if they
  // belong to a control.
  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        // Set before the graph windows are told, the mirror of Closing().
        QN_GKW_TOOLBOXSW = 1;
        TellGraphWindows();
        continue;
      case rt::EVENT_CLOSEWINDOW: Closing(); continue;
      // Turned into an ordinary close event, so a close asked for by another thread also runs
      // Closing().
      case evToolboxClose: w.post(rt::EVENT_CLOSEWINDOW); continue;
      case evToolboxRefresh:
        // A graph window came to the front and handed over its graph: the
        // toolbox that edits it comes up with it, or it stays hidden behind
        // whatever the user clicked before.
        RefreshToolbox(t, true);
        w.raise();
        continue;
      case evGraphReshaped: SetGridColumns(t); continue;
      case evSelectionChanged: RefreshElement(t); continue;
      // The counterpart of F6 in ControlEvent: the same event sent to this window brings the
      // keyboard here.
      case evTakeKeyboard: w.activate(); continue;
      default: break;
    }
    if (w.field() != 0) ControlEvent(t);
  }
  w.close();
  // Cleared only once the window is closed, whereas QN_GKW_TOOLBOXSW is already 0 since the close
  // event.
  QN_GKW_TOOLSTHREAD = 0;
}

}  // namespace gk

extern "C" void GK_OPENTOOLBOX(void) {
  // The call lasts as long as the toolbox is open. Graph windows on other threads still run,
  // because the loop gives up the baton and the lock while it waits. A host thread that is granted
  // no turn returns without a window.
  gk::Serially([] { gk::OpenToolbox(); });
}
