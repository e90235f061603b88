// A browse window for the engine's tests: a real keyed file in a temporary
// folder, a real list control run by the headless desk, and the caller loop
// of the browse protocol (format each row from the record, optionally refuse
// records, serve the requests).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "browse/qnbrowse.h"
#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "tests/common/temp_folder.h"
#include "platform/headless/desk.h"
#include "platform/runtime/events.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"

namespace bt {

using ::TempFolder;

#pragma pack(push, 1)
struct Item {
  std::int32_t NO;
  files::String<20> NAME;
  files::Decimal<3> GRP;  // five records to a group: 1..5 in 1, 6..10 in 2, ...
};
struct Row {
  files::String<20> NAME;
  std::int32_t NO;
  files::String<255> POSITION;
};
#pragma pack(pop)
static_assert(sizeof(Item) == 27);
static_assert(sizeof(Row) == 279);

inline rt::Layout itemLayout() {
  return {"ITM",
          sizeof(Item),
          {{"ITM:NO", rt::FieldType::Long, offsetof(Item, NO), 4},
           {"ITM:NAME", rt::FieldType::String, offsetof(Item, NAME), 20},
           {"ITM:GRP", rt::FieldType::Decimal, offsetof(Item, GRP), 3}}};
}
inline rt::Layout rowLayout() {
  return {"ROW",
          sizeof(Row),
          {{"NAME", rt::FieldType::String, offsetof(Row, NAME), 20},
           {"NO", rt::FieldType::Long, offsetof(Row, NO), 4},
           {"POSITION", rt::FieldType::String, offsetof(Row, POSITION), 255}}};
}
inline std::vector<files::KeyDef> itemKeys() {
  return {{"ITM:KEY_NAME", "ITM:Key_Name", {"ITM:NAME"}, true, true},
          {"ITM:KEY_GRPNAME", "ITM:Key_GrpName", {"ITM:GRP", "ITM:NAME"}, true, true}};
}
enum : int { KEY_NAME = 1, KEY_GRPNAME = 2 };
enum : int { LIST = 1, OTHER = 2 };

// "R07" for record 7 (up to 99 records), "R0007" beyond.
inline std::string nameOf(int i, int width = 2) {
  std::string n = std::to_string(i);
  return "R" + std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(n.size(), width), '0') + n;
}


// The window procedure and its refresh loop.
struct BrowseDriver {
  BrowseDriver(files::KeyedFile& file, Item& rec) : file(file), rec(rec) {}

  files::KeyedFile& file;
  Item& rec;
  rt::Layout layout = itemLayout();

  // Set before the window starts.
  int pageSize = 5;
  int keyNumber = KEY_NAME;
  std::function<bool(const Item&)> refuse;     // a filter: true refuses the record
  std::function<bool(int state)> serve;        // runs an update request; true = completed
  std::function<void(BrowseDriver&)> afterOpen;  // options right after QNB_OPEN
  std::function<void(BrowseDriver&)> onAppend;   // answers AppendContinue
  std::function<void(BrowseDriver&)> onSized;    // a resize event
  qnb::FieldRef rangeField, rangeLow, rangeHigh;
  std::uint8_t textRange = 0;
  std::uint16_t numericRange = 1;
  qnb::FieldRef fixedField, fixedValue;
  std::vector<rt::ControlDef> extraControls;
  int windowWidth = 200, windowHeight = 150;

  // Live.
  rt::Window* w = nullptr;
  std::uint8_t handle = 0;
  rt::Queue<Row> queue{rowLayout()};
  std::vector<int> answers;  // State after every QNB_BROWSE call
  std::string selected;      // the record buffer's name at RecordSelected
  int refused = 0;
  int emptyAfterRequest = -1;  // EmptyAfterRequest as the last ListEmpty answer found it

  qnb::Handle& h() { return qnb::handle(handle); }

  rt::WindowDef definition() const {
    rt::WindowDef d;
    d.title = "Browse Test";
    d.w = windowWidth;
    d.h = windowHeight;
    d.resizable = true;
    rt::ControlDef list;
    list.kind = rt::ControlKind::List;
    list.id = "?LIST";
    list.x = 4;
    list.y = 18;
    list.w = 150;
    list.h = 10 * pageSize + 2;  // pageSize visible rows, no headings
    list.imm = true;
    list.format = "80L(1)|_@S20@";
    rt::ControlDef other;
    other.kind = rt::ControlKind::Button;
    other.id = "?OTHER";
    other.text = "Other";
    other.x = 160;
    other.y = 4;
    other.w = 30;
    other.h = 10;
    d.controls = {list, other};
    for (const rt::ControlDef& c : extraControls) d.controls.push_back(c);
    return d;
  }

  void run() {
    rt::Window win(definition());
    win.bind(LIST, &queue);
    w = &win;
    win.open();
    while (win.accept()) {
      int ev = win.event();
      if (ev == rt::EVENT_SIZED && onSized) {
        onSized(*this);
        refresh();
      }
      if (ev == rt::EVENT_OPENWINDOW || ev == rt::EVENT_GAINFOCUS || win.field() == LIST) refresh();
    }
    QNB_CLOSE(handle);
    handle = 0;
    w = nullptr;
  }

  void browse() {
    files::Key key{&file, keyNumber};
    QNB_BROWSE(handle, file, &rec, layout, key, queue, queue.buffer.POSITION, rangeField, rangeLow,
               rangeHigh, textRange, numericRange, fixedField, fixedValue);
  }

  void refresh() {
    if (handle == 0) {
      handle = QNB_OPEN(LIST, static_cast<std::uint16_t>(w->id()), 0, 1);
      if (afterOpen) afterOpen(*this);
    }
    for (int guard = 0; guard < 10000; ++guard) {
      browse();
      qnb::Handle& hd = h();
      answers.push_back(hd.State);
      switch (hd.State) {
        case qnb::FormatRow:
          if (refuse && refuse(rec)) {
            hd.RejectRecord = 1;
            ++refused;
          } else {
            queue.buffer.NAME = rec.NAME.str();
            queue.buffer.NO = rec.NO;
          }
          break;
        case qnb::InsertRequest:
        case qnb::ChangeRequest:
        case qnb::DeleteRequest: {
          int request = hd.State;
          if (request == qnb::InsertRequest) rt::clearRecord(layout, &rec);
          if (serve && serve(request)) {
            hd.State = qnb::Reset;
            if (request == qnb::DeleteRequest)
              hd.TargetRow = 1;
            else
              hd.RefreshMode = 1;
          }
          break;
        }
        case qnb::RecordSelected:
          selected = rec.NAME.str();
          break;
        case qnb::AppendContinue:
          if (onAppend) onAppend(*this);
          break;
        case qnb::ListEmpty:
          emptyAfterRequest = qnb::EmptyAfterRequest;
          break;
        case qnb::Idle:
          return;
        default:
          break;
      }
    }
    ADD_FAILURE() << "the browse never came to Idle";
  }

  // What the list shows: the names of its rows ("_" for a blank row).
  std::string rows() const {
    std::string out;
    for (int i = 1; i <= queue.records(); ++i) {
      const Row* r = static_cast<const Row*>(queue.row(i));
      std::string n = r->NAME.str();
      out += (out.empty() ? "" : " ") + (n.empty() ? std::string("_") : n);
    }
    return out;
  }
  int highlighted() const { return w ? w->selected(LIST) : -1; }
  int thumb() const { return w ? w->control(LIST).thumb : -1; }
};

// A file of items R01..Rnn with a browse window over it.
class BrowseTest : public ::testing::Test {
 public:
  TempFolder folder;
  Item ITM{};
  files::KeyedFile ITEMS{"ITEMS", itemLayout(), &ITM, itemKeys()};
  hl::Desk desk;
  BrowseDriver browser{ITEMS, ITM};

  void SetUp() override {
    ASSERT_TRUE(ITEMS.create()) << files::errorCode();
    ASSERT_TRUE(ITEMS.open()) << files::errorCode() << " " << files::driverErrorText();
    for (qnb::Handle& h : qnb::HandleTable) h = qnb::Handle{};
    qnb::NoBeep = qnb::EmptyAfterRequest = qnb::DescendingKey = 0;
    qnb::AppendBlankPending = qnb::RowReserved = qnb::PageReloaded = 0;
    qnb::EditContinuation = qnb::EditResumeControl = 0;
  }
  void TearDown() override {
    if (browser.w) desk.close(browser.w);
    ITEMS.close();
  }

  void fill(int n, int width = 2) {
    ASSERT_TRUE(files::begin({&ITEMS})) << files::errorText();
    for (int i = 1; i <= n; ++i) ASSERT_TRUE(add(i, nameOf(i, width))) << files::errorText();
    ASSERT_TRUE(files::commit()) << files::errorText();
  }
  bool add(int no, const std::string& name, int grp = 0) {
    ITM.NO = no;
    ITM.NAME = name;
    ITM.GRP = grp ? grp : (no - 1) / 5 + 1;
    return ITEMS.add();
  }

  void open() {
    desk.start([this] { browser.run(); });
    ASSERT_NE(browser.w, nullptr);
  }

  // Gestures on the list; each clears the answers first, so a test sees the
  // States of its own gesture.
  void scroll(int ev) {
    browser.answers.clear();
    desk.scroll(browser.w, "?LIST", ev);
  }
  void key(int code) {
    browser.answers.clear();
    desk.press(browser.w, "?LIST", code);
  }
  void select(int row) {
    browser.answers.clear();
    desk.selectRow(browser.w, "?LIST", row);
  }
  void doubleClick(int row) {
    browser.answers.clear();
    desk.doubleClick(browser.w, "?LIST", row);
  }
  void thumb(int position) {
    browser.answers.clear();
    desk.thumb(browser.w, "?LIST", position);
  }
  void post(int ev) {
    browser.answers.clear();
    desk.post(browser.w, ev, LIST);
  }
  // The window's locator: a key value into the record buffer, then a reset.
  void locate(const std::string& name) {
    ITM.NAME = name;
    browser.h().State = qnb::Reset;
    browser.h().LocateMode = 1;
    browser.queue.free();
    post(rt::EVENT_USER + 100);
  }
};

// Another user of the same file: its own connection and record buffer.
struct OtherUser {
  Item rec{};
  files::KeyedFile file{"ITEMS", itemLayout(), &rec, itemKeys()};
  OtherUser() { EXPECT_TRUE(file.open()) << files::errorCode(); }
  ~OtherUser() { file.close(); }
  bool erase(const std::string& name) {
    rec.NAME = name;
    files::Key byName{&file, KEY_NAME};
    if (!file.setAt(byName) || !file.next() || !(rec.NAME == name)) return false;
    return file.erase();
  }
};

}  // namespace bt
