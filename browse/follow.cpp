// A browse list follows the changes other users make to its file: another
// copy of the program, on this machine or another one sharing the data
// folder, or another window of this one. While its window waits for the
// user, the list looks at its file's version (its change counter, not a
// read of any record) when the file manager tells it the file may have
// changed, or every few seconds where it cannot be told (a network folder);
// an idle list does not wake otherwise. When the version has moved, the
// list reloads quietly around its highlighted row, as a window's own
// refresh request does, without taking the focus or beeping.
//
// Nothing in progress is disturbed: not while this browse serves a request
// (its update form or row editor is at work), nor while a blank row is open
// or a row of this window is edited; the look is put off, and taken again
// shortly until it can be. The other browses of the file go on following: a
// form and a row editor work on their own copy of the record and meet
// another change when they save, so a reload elsewhere takes nothing from
// them, and a list that stood still would show records that are gone.
#include <atomic>

#include "browse/engine.h"
#include "browse/editrow.h"
#include "platform/runtime/window.h"

namespace qnb::detail {

namespace {

struct Follower {
  files::KeyedFile* file = nullptr;
  std::uint16_t window = 0;
  int watch = 0;
  int told = 0;               // the file manager tells of changes (else a slow look)
  std::uint64_t version = 0;  // the file's version the page shows
  bool asked = false;         // a look posted a refresh the list has not served yet
};
Follower gFollowers[kHandles];
// Set by the file manager's thread when it tells of a change: until then a
// page loaded anew shows the version the list last saw, and asking the file
// would only cost the step its time.
std::atomic<bool> gToldOfChange[kHandles];

// Where the file manager cannot tell of changes, a list looks this often;
// a look put off is taken again after the shorter wait.
constexpr int kSlowLookMs = 5000;
constexpr int kPutOffMs = 500;

void lookWhenTold(const Follower& f) { rt::lookEvery(f.watch, f.told ? 0 : kSlowLookMs); }

// The browse stands still, waiting for its user, and no blank row is
// being opened (those flags are the engine's, not the handle's).
bool atRest(const Handle& h) {
  return h.State == Idle && RowReserved == 0 && AppendBlankPending == 0 && EditContinuation == 0;
}

void look(int handle, rt::Window& w) {
  Handle& h = HandleTable[handle - 1];
  Follower& f = gFollowers[handle - 1];
  if (!h.InUse || h.Window != w.id() || !f.file || !f.file->isOpen()) return;
  if (EditState != EditIdle || !atRest(h)) {
    rt::lookEvery(f.watch, kPutOffMs);
    return;
  }
  lookWhenTold(f);
  gToldOfChange[handle - 1] = false;
  std::uint64_t now = f.file->version();
  if (now == f.version) return;
  f.version = now;
  f.asked = true;
  h.QuietRefresh = 1;
  w.post(QNB_REFRESH_REQUEST, h.ListControl);
}

// The record number in a position text ("K<key>|<recno>|..." or "R<key>|<recno>").
files::RecordId recordOf(std::string_view position) {
  std::size_t bar = position.find('|');
  if (bar == std::string_view::npos) return 0;
  files::RecordId id = 0;
  for (std::size_t i = bar + 1; i < position.size() && position[i] >= '0' && position[i] <= '9'; ++i)
    id = id * 10 + (position[i] - '0');
  return id;
}

// The highlighted record keeps its row when another user changed its key
// (renamed a recipe): its row is given the record's new place, which the
// reload around the highlight then finds. A record that has gone leaves its
// row to its neighbour.
void keepHighlighted(Call& c) {
  if (!c.getRow(c.highlighted())) return;
  std::string position(c.rowPosition());
  if (c.file.reget(c.key, position)) return;  // where it was
  files::RecordId id = recordOf(position);
  if (id == 0 || !c.file.get(id)) return;
  c.takeRecordPosition();
  c.q.put(c.q.queue);
}

}  // namespace

void follow(int handle, Call& c) {
  Handle& h = c.h;
  Follower& f = gFollowers[handle - 1];
  if (f.watch && (f.window != h.Window || f.file != &c.file)) stopFollowing(handle);
  if (!f.watch) {
    if (!c.win) return;
    f.file = &c.file;
    f.window = h.Window;
    f.version = c.file.version();
    f.watch = rt::watch(*c.win, [handle](rt::Window& win) { look(handle, win); });
    gToldOfChange[handle - 1] = false;
    f.told = c.file.tellChanges([watch = f.watch, handle] {
      gToldOfChange[handle - 1] = true;
      rt::lookSoon(watch);
    });
    lookWhenTold(f);
    return;
  }
  // A page loaded anew shows the file as it is now. (Other loads, a page
  // scroll say, may show a change too; the look then reloads once more.)
  if (h.State == Reset && (!f.told || gToldOfChange[handle - 1].exchange(false))) f.version = c.file.version();
  // The refresh a look asked for, about to be served.
  if (f.asked && h.State == Idle && c.event() == QNB_REFRESH_REQUEST && c.win->field() == h.ListControl) {
    f.asked = false;
    keepHighlighted(c);
  }
}

void stopFollowing(int handle) {
  Follower& f = gFollowers[handle - 1];
  if (f.told) files::stopTelling(f.told);
  if (f.watch) rt::unwatch(f.watch);
  f = Follower{};
}

}  // namespace qnb::detail
