// BROWSEBEGINNING: the first browse exercise. One list of recipes in name
// order, limited to the courses of RECIPETYPEFILTER, located by typing or by
// a search text, with Insert, Change and Delete through the update recipe form.
#include "exercises/browse_beginning.h"

#include <cstring>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/window_position.h"
#include "browse/qnbrowse.h"
#include "exercises/browse_handle.h"
#include "exercises/update_recipe.h"
#include "platform/runtime/queue.h"

// Shows recipes in a list through the browse engine and answers the window's events until it
// closes, either as a stand-alone browse or as a lookup that hands a recipe back in RCP. The event
// loop turns keys, the search text, resizing and buttons into a state on the browse handle or an
// event posted to the list. A refresh step then calls the engine repeatedly and serves each state
// it returns until it is idle. The shared RCP buffer carries both the record being read and the
// name to locate, so the highlighted recipe is copied out for display.
files::String<3> RECIPETYPEFILTER = [] {
  files::String<3> s;
  s = "";
  return s;
}();

namespace {

using rt::control;

#pragma pack(push, 1)
// Packed so that the fields follow each other without gaps, as the offsets in kRowLayout assume:
// Name takes 20 bytes, so Code starts at 20, Type at 20 + 5 = 25 and Position at 25 + 7 = 32. A
// change to a field here needs the same change there.
struct BeginningRow {
  files::String<20> Name;
  files::String<5> Code;
  files::String<7> Type;
  // Identifies the row's record in the file; the resize and Select branches use it to read that
  // record back into RCP.
  files::String<files::kPositionSize> Position;
};
#pragma pack(pop)

const rt::Layout kRowLayout{"",
                            sizeof(BeginningRow),
                            {{"Name", rt::FieldType::String, 0, 20},
                             {"Code", rt::FieldType::String, 20, 5},
                             {"Type", rt::FieldType::String, 25, 7},
                             {"Position", rt::FieldType::String, 32, files::kPositionSize}}};


// The window's variables live as long as one copy of the window; every copy
// runs on its own thread, so they are per thread.
thread_local std::string searchText;

}  // namespace

rt::WindowDef BrowseBeginningWindow() {
  using K = rt::ControlKind;
  rt::WindowDef d;
  d.title = "Beginning Browse Exercise";
  d.w = 195;
  d.h = 163;
  d.resizable = true;
  d.maxBox = true;
  d.helpFile = "RKDEMO.HLP";
  d.help = "~BeginningExample";
  d.font = {"MS Sans Serif", 8, 0};
  auto list = control(K::List, "?LIST", "", 4, 18, 186, 89);
  list.format = "80L(1)|_~Name~@S20@24L(1)|_~Code~@S5@28L(1)|_~Type~@s7@";
  list.imm = true;
  list.vscroll = true;
  list.msg = "Browsing Records";
  auto search = control(K::Entry, "?SEARCH", "", 32, 4, 80, 10);
  search.picture = "@S40";
  search.use = rt::Use::of(searchText);
  search.msg = "Enter Search Criteria";
  auto no = control(K::Entry, "?RCP:RECIPENO", "", 42, 132, 30, 10);
  no.picture = "@N_5";
  // Only the initial binding: BROWSEBEGINNING points this entry and the name entry at its own copy
  // of the record before the window opens.
  no.use = rt::Use::of(&RCP, RCP_LAYOUT, "RCP:RECIPENO");
  no.readOnly = true;
  auto name = control(K::Entry, "?RCP:NAME", "", 42, 147, 84, 10);
  name.picture = "@S20";
  name.use = rt::Use::of(&RCP, RCP_LAYOUT, "RCP:NAME");
  name.readOnly = true;
  // The order must match BrowseBeginningControl, whose numbers count from 1: the list is first and
  // BB_LIST is 1, Close is fourth and BB_CLOSE is 4.
  d.controls = {
      list,
      control(K::Prompt, "?SEARCH:PROMPT", "Search:", 5, 4, 26, 10),
      search,
      control(K::Button, "?CLOSE", "Close", 151, 4, 40, 10),
      control(K::Button, "?SELECT", "Select", 151, 110, 40, 10),
      control(K::Prompt, "?RCP:RECIPENO:PROMPT", "&Recipe#:", 8, 133, 32, 10),
      no,
      control(K::Prompt, "?RCP:NAME:PROMPT", "&Name:", 15, 148, 25, 10),
      name,
      control(K::Button, "?INSERT", "Insert", 4, 110, 40, 10),
      control(K::Button, "?CHANGE", "Change", 53, 110, 40, 10),
      control(K::Button, "?DELETE", "Delete", 101, 110, 40, 10),
  };
  return d;
}

void BROWSEBEGINNING() {
  searchText.clear();
  std::string courseText;
  rt::Queue<BeginningRow> queue(kRowLayout);
  std::uint8_t handle = 0;
  bool opened = false;
  // The highlighted recipe as shown below the list: other windows read
  // into RCP whenever this one waits.
  RCP_RECORD shown{};

  EntryRule entry;
  const bool selectMode = entry.requested == REQUEST_SELECT;
  // A lookup keeps the filter its caller has set; a plain browse lists all three courses.
  if (!selectMode) RECIPETYPEFILTER = "123";

  rt::Window w(BrowseBeginningWindow());
  w.bind(BB_LIST, &queue);
  w.use(BB_RECIPENO, rt::Use::of(&shown, RCP_LAYOUT, "RCP:RECIPENO"));
  w.use(BB_NAME, rt::Use::of(&shown, RCP_LAYOUT, "RCP:NAME"));
  CheckOpen(RECIPE);

  w.open();
  // The restored size is handled by the explicit QNB_RESIZE below, so no size event should do the
  // same work again. The width and height taken before the restore tell it what size the controls
  // were laid out for.
  w.suspendSizeEvents(true);
  int width = w.width();
  int height = w.height();
  RestoreWindowPosition("RKDEMO.INI", "BrowseBeginning");
  QNB_RESIZE(BB_LIST, width, 1, 0, height);
  width = w.width();
  height = w.height();
  w.suspendSizeEvents(false);
  w.disable(BB_SELECT, !selectMode);

  // Change, Delete and Select work on the highlighted row: they follow
  // whether the list holds rows, however it came to hold them or to lose
  // them (another window's insert, the delete of the last recipe), and an
  // empty list shows no record below it.
  auto followRows = [&] {
    bool rows = queue.records() > 0;
    w.disable(BB_CHANGE, !rows);
    w.disable(BB_DELETE, !rows);
    if (selectMode) w.disable(BB_SELECT, !rows);
    if (!rows) {
      rt::clearRecord(RCP_LAYOUT, &shown);
      w.display();
    }
  };

  auto refresh = [&] {
    if (!opened) return;
    // Zero means not yet asked for. A refused handle is not zero, so later refreshes do not ask
    // again and stop at the inTable test.
    if (handle == 0) handle = OpenBrowseHandle(w, BB_LIST, selectMode, {BB_INSERT, BB_CHANGE, BB_DELETE, BB_SELECT});
    if (!qnb::inTable(handle)) return;
    // Each QNB_BROWSE call returns with a state that asks the window for one piece of work, and
    // the next call carries on from there. Idle is the only way out of the loop.
    for (;;) {
      QNB_BROWSE(handle, RECIPE, &RCP, RCP_LAYOUT, RCP_KEY_NAME, queue, queue.buffer.Position);
      qnb::Handle& h = qnb::handle(handle);
      switch (h.State) {
        case qnb::FormatRow: {
          // Turns the course number into its filter digit, so type 2 is looked up as '2'. The
          // range test below is needed because a type of 12 would give '<', which is no digit. The
          // filter is searched as raw bytes over its full size, not as a terminated string.
          char course = static_cast<char>('0' + static_cast<int>(RCP.TYPE));
          if (std::memchr(RECIPETYPEFILTER.bytes, course, sizeof RECIPETYPEFILTER.bytes) ==
                  nullptr ||
              RCP.TYPE < 0 || RCP.TYPE > 9) {
            h.RejectRecord = 1;
            break;
          }
          switch (static_cast<int>(RCP.TYPE)) {
            case RECIPE_MAIN: courseText = "Main"; break;
            case RECIPE_SIDE: courseText = "Side"; break;
            case RECIPE_DESSERT: courseText = "Dessert"; break;
            default: break;
          }
          queue.buffer.Name = RCP.NAME.str();
          queue.buffer.Code = RCP.CODE.str();
          queue.buffer.Type = courseText;
          break;
        }
        case qnb::InsertRequest:
        case qnb::ChangeRequest:
        case qnb::DeleteRequest:
          ServeRecipeRequest(h);
          break;
        case qnb::RecordSelected:
          entry.response = RESPONSE_COMPLETED;
          w.post(rt::EVENT_CLOSEWINDOW);
          break;
        case qnb::Redraw:
          // RCP holds the highlighted record at this moment; the entries below the list show the
          // copy.
          shown = RCP;
          w.display();
          break;
        case qnb::ListEmpty:
          w.disable(BB_CHANGE);
          w.disable(BB_DELETE);
          if (selectMode) w.disable(BB_SELECT);
          break;
        case qnb::ListFilling:
          w.enable(BB_CHANGE);
          w.enable(BB_DELETE);
          if (selectMode) w.enable(BB_SELECT);
          break;
        case qnb::Idle:
          // Runs at the end of every completed refresh, so the buttons match the rows even when
          // neither ListEmpty nor ListFilling was returned.
          followRows();
          return;
        default:
          break;
      }
    }
  };

  // A typed letter or digit starts the list at the first name from there.
  auto locateByKey = [&](int key) {
    // Moves the keypad digits onto the codes of the ordinary ones, so that both pass the same
    // test.
    if (key >= rt::KEY_PAD0 && key <= rt::KEY_PAD0 + 9) key -= 0x30;
    int plain = key & ~rt::KEY_SHIFT;
    // Ignores keys with any modifier other than Shift; Shift itself is stripped, so M and Shift+M
    // locate alike.
    if ((key & ~(rt::KEY_SHIFT | 0xFF)) != 0) return;
    bool digit = plain >= '0' && plain <= '9';
    bool letter = plain >= 'A' && plain <= 'Z';
    if (!digit && !letter) return;
    RCP.NAME = std::string(1, static_cast<char>(plain));
    if (handle != 0) {
      // Only marks the handle: the list reloads from the name in RCP when the caller goes on to
      // refresh.
      qnb::handle(handle).State = qnb::Reset;
      qnb::handle(handle).LocateMode = qnb::LOCATE_AT_KEY;
    }
  };

  while (w.accept()) {
    switch (w.event()) {
      case rt::EVENT_OPENWINDOW:
        opened = true;
        refresh();
        // Giving the list the focus selects it: a list event, whose refresh
        // tells an empty list to disable Change and Delete.
        w.select(BB_LIST);
        w.post(rt::EVENT_SELECTED, BB_LIST);
        break;
      case rt::EVENT_GAINFOCUS:
        refresh();
        break;
      case rt::EVENT_SIZED: {
        QNB_RESIZE(BB_LIST, width, 1, 0, height);
        width = w.width();
        height = w.height();
        if (handle != 0) {
          qnb::Handle& h = qnb::handle(handle);
          // The page size is one byte, so the count is capped before the cast: 300 visible rows
          // become 255, where a bare cast would give 44.
          h.PageSize = static_cast<std::uint8_t>(std::min(w.visibleRows(BB_LIST), 255));
          h.State = qnb::Reset;
          // If the highlighted row still fits, the page is kept from its first row. Otherwise, say
          // row 10 when only 6 rows now fit, its record is read back into RCP and the list is
          // located at that name. The position must be read before the queue is freed.
          if (h.CurrentRow <= h.PageSize) {
            h.TargetRow = 1;
          } else {
            if (queue.get(h.CurrentRow)) RECIPE.reget(RCP_KEY_NAME, queue.buffer.Position.str());
            h.LocateMode = qnb::LOCATE_AT_KEY;
            queue.free();
            w.display(BB_LIST);
          }
        }
        refresh();
        break;
      }
      default:
        break;
    }
    switch (w.field()) {
      case BB_LIST:
        if (w.event() == rt::EVENT_LOCATE) {
          w.select(BB_SEARCH);
        } else if (w.event() == rt::EVENT_PREALERTKEY) {
          locateByKey(w.keyCode());
        }
        // A typed key is left out because it has just set a locate of its own; other list events
        // drop a search text that was not accepted.
        if (w.event() != rt::EVENT_PREALERTKEY) {
          searchText.clear();
          w.display(BB_SEARCH);
        }
        // Needed after every list event, since this call carries out the locate set above and lets
        // the engine respond to the event.
        refresh();
        break;
      case BB_SEARCH:
        if (w.event() == rt::EVENT_ACCEPTED) {
          RCP.NAME = searchText;  // cut to the field, on a whole character
          searchText.clear();
          w.display(BB_SEARCH);
          if (handle != 0) {
            qnb::handle(handle).State = qnb::Reset;
            qnb::handle(handle).LocateMode = qnb::LOCATE_AT_KEY;
          }
          // Giving the list the focus selects it, which is a list event.
          w.select(BB_LIST);
          w.post(rt::EVENT_SELECTED, BB_LIST);
        }
        break;
      case BB_CLOSE:
        if (w.event() == rt::EVENT_ACCEPTED) {
          entry.response = RESPONSE_CANCELLED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      case BB_SELECT:
        if (w.event() == rt::EVENT_ACCEPTED && handle != 0) {
          // Other windows may have read into RCP since the row was highlighted, so the chosen
          // record is read again before the caller receives it.
          if (queue.get(qnb::handle(handle).CurrentRow))
            RECIPE.reget(RCP_KEY_NAME, queue.buffer.Position.str());
          entry.response = RESPONSE_COMPLETED;
          w.post(rt::EVENT_CLOSEWINDOW);
        }
        break;
      case BB_INSERT:
        // The buttons do no file work themselves. The request goes to the list, whose refresh gets
        // it back from the engine as a state and passes it to ServeRecipeRequest.
        if (w.event() == rt::EVENT_ACCEPTED) w.post(QNB_INSERT_REQUEST, BB_LIST);
        break;
      case BB_CHANGE:
        if (w.event() == rt::EVENT_ACCEPTED) w.post(QNB_CHANGE_REQUEST, BB_LIST);
        break;
      case BB_DELETE:
        if (w.event() == rt::EVENT_ACCEPTED) w.post(QNB_DELETE_REQUEST, BB_LIST);
        break;
      default:
        break;
    }
  }

  ReleaseFile(RECIPE);
  // The position is saved while the window is still open, and only if it ever opened.
  if (opened) {
    SaveWindowPosition("RKDEMO.INI", "BrowseBeginning");
    w.close();
  }
  CloseBrowseHandle(handle);
  queue.free();
}
