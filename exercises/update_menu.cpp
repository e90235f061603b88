#include "exercises/update_menu.h"

#include <cstring>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/standard_warning.h"
#include "app/window_position.h"
#include "exercises/browse_beginning.h"
#include "platform/runtime/messages.h"

namespace {

using rt::control;

const char* kTitle = "Update Menu Records";

// The courses of the three recipe entries, in their order on the form.
struct Course {
  int entry;
  int type;         // RCP:TYPE the lookup lists
  const char* filter;
  const char* words;  // in the message that refuses a recipe of another course
};
const Course kCourses[] = {
    {UMN_MAIN, RECIPE_MAIN, "1", "a main course"},
    {UMN_SIDE, RECIPE_SIDE, "2", "a side dish"},
    {UMN_DESSERT, RECIPE_DESSERT, "3", "a dessert"},
};

// The menu's recipe number of a course.
files::Decimal<3>& courseOf(MEN_RECORD& m, int entry) {
  if (entry == UMN_MAIN) return m.MAINRCPNO;
  if (entry == UMN_SIDE) return m.SIDERCPNO;
  return m.DESSERTRCPNO;
}

bool sameMenu(const MEN_RECORD& a, const MEN_RECORD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What one call of the form works on. The menu is the form's own copy of
// the record: MEN is shared by every window, and another one may read MENU
// while this form waits for its user. It goes into MEN just before a write.
struct MenuForm {
  rt::Window& w;
  long requested = 0;
  long response = RESPONSE_CANCELLED;
  MEN_RECORD menu{};
  KeptRecord<MEN_RECORD> kept{};  // the record before editing, and where it stands
  std::string codes[3]{};     // main, side and dessert code, as shown
  std::string actionMessage{};
  bool unsavedAnswered = false;  // No to saving again: the close asks no more
};

std::string& codeOf(MenuForm& f, int entry) { return f.codes[(entry - UMN_MAIN) / 2]; }

// A recipe entry got the focus: the beginning browse, as a lookup of that
// course alone. Its answer is its own: the form's response stays what it
// was, so closing the form after a pick still asks whether to save.
void pickRecipe(MenuForm& f, const Course& c) {
  RECIPETYPEFILTER = c.filter;
  REQUESTCODE = REQUEST_SELECT;
  BROWSEBEGINNING();
  const long picked = RESPONSECODE;
  RESPONSECODE = RESPONSE_CANCELLED;
  if (picked != RESPONSE_COMPLETED) return;
  // The lookup lists only this course; another station may have changed
  // the recipe's course since.
  if (RCP.TYPE != c.type) {
    rt::message(RCP.NAME.str() + " is not " + c.words + ".", kTitle, rt::Icon::Exclamation);
    return;
  }
  courseOf(f.menu, c.entry) = RCP.RECIPENO;
  codeOf(f, c.entry) = RCP.CODE.str();
  f.w.display(c.entry);
}

// Insert: the record is added now; there was none before.
bool addMenu(MenuForm& f) {
  MEN = f.menu;
  if (MENU.add()) {
    f.response = RESPONSE_COMPLETED;
    return true;
  }
  if (files::errorCode() == files::ERR_DUPLICATE)
    StandardWarning(WARN_DUPLICATE_KEY, "MEN:Key_Date");
  else
    StandardWarning(WARN_INSERT_ERROR);
  f.w.select(UMN_DATE);
  return false;
}

// Change: written back when nobody changed the record meanwhile.
bool changeMenu(MenuForm& f) {
  f.response = RESPONSE_CANCELLED;
  for (;;) {
    rt::setBusyCursor(true);
    MEN = f.menu;
    long failed = PutMenu(f.kept);
    rt::setBusyCursor(false);
    if (!failed) {
      f.response = RESPONSE_COMPLETED;
      return true;
    }
    long answer = StandardWarning(WARN_CHANGE_RETRY);
    if (answer == rt::BUTTON_YES) continue;
    if (answer == rt::BUTTON_NO) {
      f.unsavedAnswered = true;
      return true;
    }
    f.w.select(UMN_DATE);
    return false;
  }
}

// "OK", every entry written back: true when the form closes.
bool complete(MenuForm& f) {
  if (f.requested != REQUEST_INSERT && f.requested != REQUEST_CHANGE) return true;
  // The date is the menu's key: a menu without one could not be found again.
  if (f.menu.DATE <= 0) {
    rt::message("Enter the date of this menu.", kTitle, rt::Icon::Exclamation);
    f.w.select(UMN_DATE);
    return false;
  }
  return f.requested == REQUEST_INSERT ? addMenu(f) : changeMenu(f);
}

// Delete: no window, the standard confirmation first.
void deleteMenu(MenuForm& f) {
  if (StandardWarning(WARN_CONFIRM_DELETE) != rt::BUTTON_OK) return;
  for (;;) {
    if (!MENU.reget(MEN_KEY_DATE, f.kept.position)) {
      f.response = RESPONSE_COMPLETED;  // deleted meanwhile
      return;
    }
    rt::setBusyCursor(true);
    long failed = DeleteMenu(f.kept);
    rt::setBusyCursor(false);
    if (!failed) {
      f.response = RESPONSE_COMPLETED;
      return;
    }
    if (StandardWarning(WARN_DELETE_RETRY) != rt::BUTTON_YES) return;
  }
}

// The close request (Cancel, the close box, the program ending): edits not
// saved are asked about. False keeps the form open.
bool mayClose(MenuForm& f) {
  if (f.response == RESPONSE_COMPLETED || f.unsavedAnswered) return true;
  if (f.requested != REQUEST_INSERT && f.requested != REQUEST_CHANGE) return true;
  f.w.update();
  if (sameMenu(f.menu, f.kept.before)) return true;
  switch (StandardWarning(WARN_SAVE_CHANGES)) {
    case rt::BUTTON_YES:
      f.w.post(rt::EVENT_ACCEPTED, UMN_OK);
      return false;
    case rt::BUTTON_CANCEL:
      f.w.select(UMN_DATE);
      return false;
    default:
      return true;
  }
}

void bind(MenuForm& f) {
  rt::Window& w = f.w;
  w.use(UMN_DATE, rt::Use::of(&f.menu, MEN_LAYOUT, "MEN:DATE"));
  for (const Course& c : kCourses) w.use(c.entry, rt::Use::of(codeOf(f, c.entry)));
  w.use(UMN_ACTIONMESSAGE, rt::Use::of(f.actionMessage));
}

}  // namespace

std::string RecipeCode(long recipeNo) {
  const RCP_RECORD keep = RCP;
  rt::clearRecord(RCP_LAYOUT, &RCP);
  RCP.RECIPENO = recipeNo;
  std::string code;
  if (recipeNo != 0 && RECIPE.setAt(RCP_KEY_RECIPENO) && RECIPE.next() && RCP.RECIPENO == recipeNo)
    code = RCP.CODE.str();
  RCP = keep;
  return code;
}

rt::WindowDef UpdateMenuWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = kTitle;
  d.w = 247;
  d.h = 111;
  d.font = {"MS Sans Serif", 8, 0};
  auto entry = [](const char* id, const char* picture, int x, int y, int w) {
    auto e = control(K::Entry, id, "", x, y, w, 10);
    e.picture = picture;
    return e;
  };
  auto ok = control(K::Button, "?OK", "OK", 5, 97, 40, 12);
  ok.defaultButton = true;
  ok.acceptAll = true;
  auto message = control(K::String, "?ACTIONMESSAGE", "", 95, 97, 140, 10);
  message.picture = "@S40";
  d.controls = {
      control(K::Prompt, "?MEN:DATE:PROMPT", "&Date:", 24, 15, 22, 10),
      entry("?MEN:DATE", "@D1", 47, 15, 44),
      control(K::Prompt, "?MAINRCPENTRY:PROMPT", "&Main:", 23, 32, 23, 10),
      entry("?MAINRCPENTRY", "@s5", 47, 31, 30),
      control(K::Prompt, "?SIDERCPENTRY:PROMPT", "&Side:", 25, 48, 21, 10),
      entry("?SIDERCPENTRY", "@s5", 47, 47, 30),
      control(K::Prompt, "?DESSERTRCPENTRY:PROMPT", "&Dessert:", 14, 65, 32, 10),
      entry("?DESSERTRCPENTRY", "@s5", 47, 64, 30),
      ok,
      control(K::Button, "?CANCEL", "Cancel", 50, 97, 40, 12),
      message,
  };
  return d;
}

void UPDATEMENU() {
  EntryRule entry;
  const RCP_RECORD callersRecipe = RCP;  // the lookups read RECIPE through RCP
  rt::Window w(UpdateMenuWindow());
  MenuForm f{w};
  f.kept = KeepMenu();  // the record the caller read, before anything else is
  f.menu = f.kept.before;
  f.requested = entry.requested;
  bool opened = false;
  bool initialised = false;
  bind(f);
  CheckOpen(MENU);
  for (const Course& c : kCourses) codeOf(f, c.entry) = RecipeCode(courseOf(f.menu, c.entry));

  auto finish = [&] {
    ReleaseFile(MENU);
    if (opened) {
      SaveWindowPosition("RKDEMO.INI", "UpdateMenu");
      w.close();
    }
    RCP = callersRecipe;
    entry.response = f.response;
  };

  if (f.requested == REQUEST_DELETE) {
    deleteMenu(f);
    finish();
    return;
  }
  if (f.requested != REQUEST_INSERT && f.requested != REQUEST_CHANGE) {
    finish();
    return;
  }

  w.open();
  opened = true;
  RestoreWindowPosition("RKDEMO.INI", "UpdateMenu");
  f.actionMessage = f.requested == REQUEST_INSERT ? "Record will be Added" : "Record will be Changed";
  w.display();

  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        if (!initialised) {
          w.display();
          initialised = true;
        }
        w.select(UMN_DATE);
        break;
      case rt::EVENT_GAINFOCUS:
        initialised = true;
        w.display();
        break;
      case rt::EVENT_CLOSEWINDOW:
        if (!mayClose(f)) w.cycle();
        break;
      default:
        break;
    }
    switch (w.field()) {
      case UMN_MAIN:
      case UMN_SIDE:
      case UMN_DESSERT:
        if (w.event() == rt::EVENT_SELECTED) pickRecipe(f, kCourses[(w.field() - UMN_MAIN) / 2]);
        break;
      case UMN_OK:
        if (w.event() == rt::EVENT_ACCEPTED && complete(f)) w.post(rt::EVENT_CLOSEWINDOW);
        break;
      case UMN_CANCEL:
        if (w.event() == rt::EVENT_ACCEPTED) {
          f.response = RESPONSE_CANCELLED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      default:
        break;
    }
  }
  finish();
}
