// UPDATERECIPE: the update recipe form, inserting, changing or deleting one
// recipe as REQUESTCODE asks, and ServeRecipeRequest, which answers a browse's
// record requests with it.
#include "exercises/update_recipe.h"

#include <cstring>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/standard_warning.h"
#include "app/window_position.h"
#include "browse/qnbrowse.h"
#include "platform/runtime/messages.h"

namespace {

using rt::control;


std::string actionMessage;

}  // namespace

rt::WindowDef UpdateRecipeWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Update Recipe Records";
  d.w = 247;
  d.h = 118;
  d.font = {"MS Sans Serif", 8, 0};
  auto no = control(K::Entry, "?RCP:RECIPENO", "", 46, 8, 30, 10);
  no.picture = "@N_5";
  no.use = rt::Use::of(&RCP, RCP_LAYOUT, "RCP:RECIPENO");
  auto name = control(K::Entry, "?RCP:NAME", "", 46, 26, 84, 10);
  name.picture = "@S20";
  name.use = rt::Use::of(&RCP, RCP_LAYOUT, "RCP:NAME");
  auto code = control(K::Entry, "?RCP:CODE", "", 46, 43, 28, 10);
  code.picture = "@S5";
  code.use = rt::Use::of(&RCP, RCP_LAYOUT, "RCP:CODE");
  auto type = control(K::DropList, "?TYPELIST", "", 46, 62, 50, 12);
  type.from = "Main|Side|Dessert";
  type.drop = 3;
  auto ok = control(K::Button, "?OK", "OK", 6, 86, 40, 12);
  ok.defaultButton = true;
  ok.acceptAll = true;
  auto cancel = control(K::Button, "?CANCEL", "Cancel", 51, 86, 40, 12);
  auto message = control(K::String, "?ACTIONMESSAGE", "", 96, 88, 140, 10);
  message.picture = "@S40";
  message.use = rt::Use::of(actionMessage);
  d.controls = {
      control(K::Prompt, "?RCP:RECIPENO:PROMPT", "&Recipe#:", 12, 9, 32, 10),
      no,
      control(K::Prompt, "?RCP:NAME:PROMPT", "&Name:", 19, 27, 25, 10),
      name,
      control(K::Prompt, "?RCP:CODE:PROMPT", "&Code:", 22, 46, 22, 10),
      code,
      control(K::Prompt, "?TYPELIST:PROMPT", "&Type:", 22, 63, 22, 10),
      type,
      ok,
      cancel,
      message,
  };
  return d;
}

namespace {

// The entries show and write back the form's own copy of the record.
void bind(rt::Window& w, RCP_RECORD& recipe) {
  w.use(URC_RECIPENO, rt::Use::of(&recipe, RCP_LAYOUT, "RCP:RECIPENO"));
  w.use(URC_NAME, rt::Use::of(&recipe, RCP_LAYOUT, "RCP:NAME"));
  w.use(URC_CODE, rt::Use::of(&recipe, RCP_LAYOUT, "RCP:CODE"));
}

bool sameRecord(const RCP_RECORD& a, const RCP_RECORD& b) {
  return std::memcmp(&a, &b, sizeof(RCP_RECORD)) == 0;
}

// Reserves a number for a new recipe by adding the record at once. Returns
// false when the user gave up after the numbering kept failing.
bool numberNewRecipe(RCP_RECORD& saved, files::RecordId& reserved) {
  RCP = saved;
  saved = RCP;
  int attempts = 0;
  for (;;) {
    long next = 1;
    const bool last = RECIPE.setEnd(RCP_KEY_RECIPENO) && RECIPE.previous();
    if (last) next = RCP.RECIPENO + 1;
    RCP = saved;
    const rt::Field& no = RCP_LAYOUT.fields[static_cast<std::size_t>(RCP_LAYOUT.find("RCP:RECIPENO"))];
    // Packed, a number past the highest would read as the highest again, and
    // the add would fail as a duplicate: say what the wall is instead. A last
    // record that cannot be read (a number it cannot hold) says so too.
    if (last && next > rt::fieldMax(no))
      files::failDoesNotFit("The recipe numbers are used up (" + std::to_string(rt::fieldMax(no)) +
                            " is the highest a recipe number holds)");
    if ((last && next > rt::fieldMax(no)) || (!last && files::errorCode() != files::ERR_NO_RECORD)) {
      if (StandardWarning(WARN_AUTO_INCREMENT) == rt::BUTTON_RETRY) continue;
      return false;
    }
    RCP.RECIPENO = next;
    saved = RCP;
    // Reserved, not just added: a form killed before it ends leaves no
    // blank recipe behind (the next open removes it).
    if (RECIPE.reserve()) {
      reserved = RECIPE.current();
      return true;
    }
    if (++attempts < 3) continue;
    if (StandardWarning(WARN_AUTO_INCREMENT) == rt::BUTTON_RETRY) {
      attempts = 0;
      continue;
    }
    return false;
  }
}

// After a duplicate-key error: the first key, in the order of the keys, on
// which the buffer's value is already held by a record other than ours.
std::string clashingKey(const RCP_RECORD& mine, files::RecordId ours) {
  struct Candidate {
    files::Key key;
    const char* label;
  };
  const Candidate keys[] = {{RCP_KEY_RECIPENO, "RCP:Key_RecipeNo"},
                            {RCP_KEY_NAME, "RCP:Key_Name"},
                            {RCP_KEY_CODE, "RCP:Key_Code"}};
  std::string found;
  for (const Candidate& c : keys) {
    // A blank name or code may repeat: it clashes with nothing.
    const files::KeyDef& key = RECIPE.keyDef(c.key.number);
    bool blank = true;
    for (const std::string& comp : key.components)
      blank = blank && rt::trimRight(rt::fieldText(RCP_LAYOUT.fields[static_cast<std::size_t>(RCP_LAYOUT.find(comp))],
                                                   &mine)).empty();
    if (key.blanksRepeat && blank) continue;
    RCP = mine;
    if (!RECIPE.setAt(c.key)) continue;
    while (found.empty() && RECIPE.next()) {
      RCP_RECORD other = RCP;
      const files::KeyDef& kd = RECIPE.keyDef(c.key.number);
      bool equal = true;
      for (const std::string& comp : kd.components) {
        const rt::Field& f = RCP_LAYOUT.fields[static_cast<std::size_t>(RCP_LAYOUT.find(comp))];
        if (rt::compareField(f, &other, &mine, kd.noCase) != 0) equal = false;
      }
      if (!equal) break;
      if (RECIPE.current() != ours) found = c.label;
    }
    if (!found.empty()) break;
  }
  RCP = mine;
  return found;
}

}  // namespace

void UPDATERECIPE() {
  EntryRule entry;
  long requested = entry.requested;
  const long entryRequest = requested;
  long response = RESPONSE_CANCELLED;
  bool opened = false;
  bool initialised = false;
  bool unsavedAnswered = false;  // the user said No to saving again: the close asks no more
  files::RecordId reserved = 0;  // the record that holds a new number
  // The record as the caller read it (the saved record), and where it stands.
  KeptRecord<RCP_RECORD> kept = KeepRecipe();
  RCP_RECORD& saved = kept.before;
  RCP_RECORD shown{};  // what the form showed before the user edited it
  // What the form shows and the user edits: its own copy, since RCP is
  // shared by every window and others read into it while this one waits.
  // It goes into RCP just before a write, and is left there at the end.
  RCP_RECORD recipe = saved;
  rt::Window w(UpdateRecipeWindow());
  bind(w, recipe);

  CheckOpen(RECIPE);

  auto finish = [&] {
    // A reserved number that never became a recipe is given up.
    if (entryRequest == REQUEST_INSERT && reserved != 0 && response != RESPONSE_COMPLETED) {
      if (RECIPE.get(reserved)) RECIPE.erase();
    }
    RCP = recipe;
    ReleaseFile(RECIPE);
    if (opened) {
      SaveWindowPosition("RKDEMO.INI", "UpdateRecipe");
      w.close();
    }
    entry.response = response;
  };

  if (requested == REQUEST_INSERT) {
    if (!numberNewRecipe(saved, reserved)) {
      recipe = saved;
      response = RESPONSE_CANCELLED;
      finish();
      return;
    }
  }

  if (requested == REQUEST_DELETE) {
    if (StandardWarning(WARN_CONFIRM_DELETE) == rt::BUTTON_OK) {
      for (;;) {
        rt::setBusyCursor(true);
        long failed = DeleteRecipe(kept);
        rt::setBusyCursor(false);
        if (!failed) {
          response = RESPONSE_COMPLETED;
          break;
        }
        if (StandardWarning(WARN_DELETE_RETRY) != rt::BUTTON_YES) break;
      }
    }
    finish();
    return;
  }

  recipe = saved;
  w.open();
  opened = true;
  RestoreWindowPosition("RKDEMO.INI", "UpdateRecipe");
  if (recipe.TYPE != 0) {
    w.setSelected(URC_TYPELIST, static_cast<int>(recipe.TYPE));
  } else {
    w.setSelected(URC_TYPELIST, 1);
    recipe.TYPE = 1;
  }
  // The course the form chose for a record without one is not a user's edit.
  shown = saved;
  shown.TYPE = recipe.TYPE;
  actionMessage = requested == REQUEST_INSERT ? "Record will be Added" : "Record will be Changed";
  w.display();

  auto complete = [&]() -> bool {  // true: the form closes
    // A recipe is found by its name: one without a name is refused. A
    // recipe may have no code.
    if ((requested == REQUEST_INSERT || requested == REQUEST_CHANGE) && recipe.NAME.str().empty()) {
      rt::message("Please enter a name for the recipe.", "Recipe Name Missing", rt::Icon::Exclamation,
                  rt::BUTTON_OK);
      w.select(URC_NAME);
      return false;
    }
    if (requested == REQUEST_INSERT) {
      // Write the user's values over the record that reserved the number.
      bool stored = RECIPE.get(reserved);
      RCP = recipe;
      if (stored && RECIPE.put()) {
        response = RESPONSE_COMPLETED;
        return true;
      }
      if (files::errorCode() == files::ERR_DUPLICATE) {
        std::string key = clashingKey(recipe, reserved);
        if (key.empty()) key = files::errorKey();
        StandardWarning(WARN_DUPLICATE_KEY, key);
      } else {
        StandardWarning(WARN_INSERT_ERROR);
      }
      w.select(URC_RECIPENO);
      return false;
    }
    if (requested == REQUEST_CHANGE) {
      response = RESPONSE_CANCELLED;
      for (;;) {
        rt::setBusyCursor(true);
        RCP = recipe;
        long failed = PutRecipe(kept);
        // Refused for another station's change, the form shows their version.
        recipe = RCP;
        rt::setBusyCursor(false);
        if (!failed) {
          response = RESPONSE_COMPLETED;
          return true;
        }
        long answer = StandardWarning(WARN_CHANGE_RETRY);
        if (answer == rt::BUTTON_YES) continue;
        if (answer == rt::BUTTON_NO) {
          unsavedAnswered = true;
          return true;
        }
        w.select(URC_RECIPENO);
        return false;
      }
    }
    return true;
  };

  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        if (!initialised) {
          w.display();
          initialised = true;
        }
        w.select(URC_RECIPENO);
        break;
      case rt::EVENT_GAINFOCUS:
        if (!initialised) initialised = true;
        w.display();
        break;
      case rt::EVENT_CLOSEWINDOW:
        if (response != RESPONSE_COMPLETED && !unsavedAnswered &&
            (requested == REQUEST_INSERT || requested == REQUEST_CHANGE)) {
          w.update();
          if (!sameRecord(recipe, shown)) {
            long answer = StandardWarning(WARN_SAVE_CHANGES);
            if (answer == rt::BUTTON_YES) {
              w.cycle();
              w.post(rt::EVENT_ACCEPTED, URC_OK);
            } else if (answer == rt::BUTTON_CANCEL) {
              w.cycle();
              w.select(URC_RECIPENO);
            }
          }
        }
        break;
      default:
        break;
    }
    if (w.event() != rt::EVENT_ACCEPTED && w.event() != rt::EVENT_NEWSELECTION) continue;
    switch (w.field()) {
      case URC_TYPELIST:
        recipe.TYPE = w.selected(URC_TYPELIST);
        break;
      case URC_OK:
        if (w.event() == rt::EVENT_ACCEPTED) {
          recipe.TYPE = w.selected(URC_TYPELIST) ? w.selected(URC_TYPELIST) : recipe.TYPE;
          if (complete()) w.post(rt::EVENT_CLOSEWINDOW);
          w.display();
        }
        break;
      case URC_CANCEL:
        if (w.event() == rt::EVENT_ACCEPTED) {
          response = RESPONSE_CANCELLED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      default:
        break;
    }
  }
  finish();
}

bool ServeRecipeRequest(qnb::Handle& h) {
  switch (h.State) {
    case qnb::InsertRequest:
      rt::clearRecord(RCP_LAYOUT, &RCP);
      REQUESTCODE = REQUEST_INSERT;
      break;
    case qnb::ChangeRequest:
      REQUESTCODE = REQUEST_CHANGE;
      break;
    case qnb::DeleteRequest:
      REQUESTCODE = REQUEST_DELETE;
      break;
    default:
      return false;
  }
  const bool deleting = h.State == qnb::DeleteRequest;
  UPDATERECIPE();
  if (RESPONSECODE == RESPONSE_COMPLETED) {
    h.State = qnb::Reset;
    // A new or changed record comes back on the highlighted row; after a
    // delete the page is rebuilt around the row that was highlighted.
    if (deleting)
      h.TargetRow = 1;
    else
      h.RefreshMode = qnb::REFRESH_SAVED_RECORD;
  }
  return true;
}
