/*
 * Lists recipes by name in a browse window whose right-click menu edits and filters them, and
 * which can also serve as a lookup. Control passes between the event loop and refresh, which keeps
 * calling QNB_BROWSE and answers each state it reports until it is idle. Menu choices do not touch
 * the list themselves: they post events to it or change the filter, and the refresh that follows
 * does the work. The filter, the browse handle and the queue are locals shared with the lambdas by
 * reference.
 */
#include "exercises/popup_example.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/window_position.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_handle.h"
#include "exercises/update_recipe.h"
#include "platform/runtime/queue.h"
#include "popup/qnpopup.h"

namespace {

using rt::control;

#pragma pack(push, 1)
// Position is kept in the row but has no column in the list format; the Select button uses it to
// read the recipe again. The layout below states offsets 0, 20 and 25 by hand, which hold only
// while the struct is packed and the fields keep this order.
struct PopupRow {
  files::String<20> Name;
  files::String<5> Code;
  files::String<files::kPositionSize> Position;
};
#pragma pack(pop)

const rt::Layout kRowLayout{"",
                            sizeof(PopupRow),
                            {{"Name", rt::FieldType::String, 0, 20},
                             {"Code", rt::FieldType::String, 20, 5},
                             {"Position", rt::FieldType::String, 25, files::kPositionSize}}};

// Separators and sub-menu titles are counted as well: the separator is 4, Filters is 5, and so All
// Dishes is 6. The enum below has to follow any change to this text.
const char* const kMenu =
    "&Insert|&Change|&Delete|-|Filters|[All Dishes%CHK|Beef Dishes%CHK|Chicken Dishes%CHK]";

// Items of the menu above.
enum : int { ITEM_INSERT = 1, ITEM_CHANGE, ITEM_DELETE, ITEM_ALL = 6, ITEM_BEEF, ITEM_CHICKEN };


std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char may hold for accented letters,
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

rt::WindowDef PopupExampleWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Vantor Popup Example";
  d.w = 221;
  d.h = 134;
  d.font = {"MS Sans Serif", 8, 0};
  auto list = control(K::List, "?LIST", "", 6, 5, 159, 100);
  list.format = "121L(2)|M~Recipe Name~@S20@25L(2)|M~Code~@S5@";
  list.imm = true;
  list.vscroll = true;
  list.msg = "Browsing Records";
  auto hint = control(K::String, "?STRING1", "Click Right Mouse Button on List Box for Menu", -1, 114, 221, 11);
  hint.color = 0xFF0000;
  hint.font = {"MS Sans Serif", 16, 0};
  hint.align = 'C';
  // The order must match PopupExampleControl, since a control's number is its place in this list.
  d.controls = {
      list,
      control(K::Button, "?CLOSE", "Close", 176, 5, 40, 10),
      control(K::Button, "?SELECT", "Select", 176, 18, 40, 10),
      hint,
  };
  return d;
}

void POPUPEXAMPLE() {
  std::string filter;  // blank: every recipe; else text the name must contain
  bool opened = false;
  std::uint8_t handle = 0;
  rt::Queue<PopupRow> queue(kRowLayout);

  rt::Window w(PopupExampleWindow());
  EntryRule entry;  // the requested action, response 2 until a recipe is chosen
  const bool selectMode = entry.requested == REQUEST_SELECT;
  w.bind(PE_LIST, &queue);
  CheckOpen(RECIPE);

  w.open();
  RestoreWindowPosition("RKDEMO.INI", "PopupExample");
  w.hide(PE_SELECT, !selectMode);
  w.disable(PE_SELECT, !selectMode);

  // Does nothing until the open event has set opened, and opens the browse handle on its first
  // real call. Inside the loop only the Idle state returns; every other state is dealt with and
  // QNB_BROWSE is called again.
  auto refresh = [&] {
    if (!opened) return;
    if (handle == 0) handle = OpenBrowseHandle(w, PE_LIST, selectMode, {PE_SELECT});
    if (!qnb::inTable(handle)) return;
    for (;;) {
      QNB_BROWSE(handle, RECIPE, &RCP, RCP_LAYOUT, RCP_KEY_NAME, queue, queue.buffer.Position);
      qnb::Handle& h = qnb::handle(handle);
      switch (h.State) {
        case qnb::FormatRow:
          // The filter texts are in capitals, so the name is raised to capitals for the
          // comparison: Roast Beef becomes ROAST BEEF and passes BEEF. A record that fails is
          // marked rejected and its row is not filled.
          if (filter.empty() || upper(RCP.NAME.str()).find(filter) != std::string::npos) {
            queue.buffer.Name = RCP.NAME.str();
            queue.buffer.Code = RCP.CODE.str();
          } else {
            h.RejectRecord = 1;
          }
          break;
        case qnb::InsertRequest:
        case qnb::ChangeRequest:
        case qnb::DeleteRequest:
          ServeRecipeRequest(h);
          break;
        case qnb::RecordSelected:
          // Closing is only posted, so the loop still runs on to Idle before the event loop sees
          // it.
          entry.response = RESPONSE_COMPLETED;
          w.post(rt::EVENT_CLOSEWINDOW);
          break;
        case qnb::ListEmpty:
          if (selectMode) w.disable(PE_SELECT);
          break;
        case qnb::ListFilling:
          if (selectMode) w.enable(PE_SELECT);
          break;
        case qnb::Idle:
          // Select works on the highlighted row: it follows whether the
          // list holds rows, however they came or went.
          if (selectMode) w.disable(PE_SELECT, queue.records() == 0);
          return;
        default:
          break;
      }
    }
  };

  // Exactly the filter in force is checked, whatever the choice toggled;
  // the list then starts again from its first matching recipe.
  auto applyFilter = [&](const char* text) {
    filter = text;
    QNP_SETCHECK(PE_LIST, ITEM_ALL, filter.empty());
    QNP_SETCHECK(PE_LIST, ITEM_BEEF, filter == "BEEF");
    QNP_SETCHECK(PE_LIST, ITEM_CHICKEN, filter == "CHICKEN");
    w.post(rt::EVENT_SCROLLTOP, PE_LIST);
  };

  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_CLOSEWINDOW:
        QNP_RELEASE(0, 1);
        // The runtime closes the window once this event is handled.
        SaveWindowPosition("RKDEMO.INI", "PopupExample");
        break;
      case rt::EVENT_OPENWINDOW:
        // Must be set before refresh is called below, which otherwise returns at once.
        opened = true;
        QNP_CREATE(PE_LIST, kMenu);
        QNP_SETCHECK(PE_LIST, ITEM_ALL, 1);
        refresh();
        w.select(PE_LIST);
        break;
      case rt::EVENT_GAINFOCUS:
        refresh();
        break;
      default:
        break;
    }
    switch (w.field()) {
      case PE_LIST:
        if (w.event() == rt::EVENT_PREALERTKEY) {
          int key = w.keyCode();
          // Moves the numeric pad's digits onto the ordinary ones: 0x60 becomes 0x30, the
          // character 0.
          if (key >= rt::KEY_PAD0 && key <= rt::KEY_PAD0 + 9) key -= 0x30;
          // The second range is the first with 0x100 added, and the mask below removes it: 0x142
          // gives 0x42, the letter B. That single character becomes the name to locate, and the
          // refresh after this switch restarts the list from it.
          if ((key >= 0x30 && key <= 0x5A) || (key >= 0x130 && key <= 0x15A)) {
            RCP.NAME = std::string(1, static_cast<char>(key & 0xFF));
            qnb::handle(handle).State = qnb::Reset;
            qnb::handle(handle).LocateMode = qnb::LOCATE_AT_KEY;
          }
        } else if (w.event() == QNP_EVENT) {
          switch (QNP_CHOICE) {
            // The request goes to the list as an event; refresh then passes the matching request
            // state to ServeRecipeRequest.
            case ITEM_INSERT: w.post(QNB_INSERT_REQUEST, PE_LIST); break;
            case ITEM_CHANGE: w.post(QNB_CHANGE_REQUEST, PE_LIST); break;
            case ITEM_DELETE: w.post(QNB_DELETE_REQUEST, PE_LIST); break;
            case ITEM_ALL: applyFilter(""); break;
            case ITEM_BEEF: applyFilter("BEEF"); break;
            case ITEM_CHICKEN: applyFilter("CHICKEN"); break;
            default: break;
          }
        }
        refresh();
        break;
      case PE_CLOSE:
        if (w.event() == rt::EVENT_ACCEPTED) {
          entry.response = RESPONSE_CANCELLED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      case PE_SELECT:
        if (w.event() == rt::EVENT_ACCEPTED && handle != 0) {
          // RCP is shared and may hold another recipe by now, so the highlighted row is fetched
          // from the queue and its record read again by position before the caller gets it.
          if (queue.get(qnb::handle(handle).CurrentRow))
            RECIPE.reget(RCP_KEY_NAME, queue.buffer.Position.str());
          entry.response = RESPONSE_COMPLETED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      default:
        break;
    }
  }

  ReleaseFile(RECIPE);
  if (opened) w.close();
  CloseBrowseHandle(handle);
  queue.free();
}
