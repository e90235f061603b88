// The operations on a file's records as callers see them: positioning,
// reading, changing, counting, steps of reads, following other users. Each
// makes the checks every store shares, then hands the work to the file's
// store (store.h).
#include <cstring>
#include <map>

#include "platform/files/store.h"

namespace files {

using namespace detail;

std::vector<Value::Kind> detail::keyKinds(const rt::Layout& layout, const std::vector<int>& fields) {
  std::vector<Value::Kind> kinds;
  for (int fi : fields) kinds.push_back(valueKind(layout.fields[fi].type));
  return kinds;
}

std::string_view detail::trimmedPosition(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// ---- positioning and sequential reading --------------------------------------

bool KeyedFile::set(Key key) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  store_->stopStepping();
  *cursor_ = Cursor{};
  cursor_->key = key.number;
  cursor_->mode = Cursor::Start;
  return true;
}

bool KeyedFile::setEnd(Key key) {
  if (!set(key)) return false;
  cursor_->mode = Cursor::AfterLast;
  return true;
}

bool KeyedFile::setAt(Key key) {
  if (!set(key)) return false;
  cursor_->mode = Cursor::AtValue;
  for (int fi : keyFields_[key.number - 1])
    cursor_->values.push_back(fieldValue(layout_.fields[fi], record_));
  return true;
}

bool KeyedFile::next() {
  clearError();
  if (!ensureOpen()) return false;
  store_->holdReads();
  return store_->seek(true);
}

bool KeyedFile::previous() {
  clearError();
  if (!ensureOpen()) return false;
  store_->holdReads();
  return store_->seek(false);
}

std::string KeyedFile::position(Key key) const {
  if (!checkKey(key)) return "";
  PositionWriter w(key.number, image_.empty() ? 0 : imageId_);
  return std::string(writePosition(key, w));
}

std::size_t KeyedFile::positionInto(Key key, char* out) const {
  if (!checkKey(key)) return 0;
  PositionWriter w(key.number, image_.empty() ? 0 : imageId_);
  std::string_view t = writePosition(key, w);
  std::memcpy(out, t.data(), t.size());
  return t.size();
}

std::string_view KeyedFile::writePosition(Key key, PositionWriter& w) const {
  const void* rec = image_.empty() ? record_ : static_cast<const void*>(image_.data());
  // The values as fieldValue gives them, written straight from the record.
  for (int fi : keyFields_[key.number - 1]) {
    const rt::Field& f = layout_.fields[fi];
    switch (valueKind(f.type)) {
      case Value::Text: {
        std::string_view t(static_cast<const char*>(rec) + f.offset, f.size);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
        w.text(t);
        break;
      }
      case Value::Real: w.real(rt::fieldReal(f, rec)); break;
      case Value::Int: w.number(rt::fieldNumber(f, rec)); break;
    }
  }
  return w.view();
}

// The record last read, again into the buffer: a store whose step of reads
// reads one snapshot gives it again without asking.
bool KeyedFile::takeImage() {
  std::memcpy(record_, image_.data(), image_.size());
  current_ = imageId_;
  return true;
}

bool KeyedFile::standsOn(Key key, std::string_view position) const {
  if (store_) store_->settleCursor();
  const Cursor& c = *cursor_;
  if (!isOpen() || !checkKey(key) || c.key != key.number || c.mode != Cursor::OnRecord) return false;
  Position pp;
  if (!parsePosition(position, keyKinds(layout_, keyFields_[key.number - 1]), pp) || pp.key != key.number ||
      pp.id != c.id)
    return false;
  if (!pp.withValues) return true;
  if (pp.values.size() != c.values.size()) return false;
  for (std::size_t i = 0; i < pp.values.size(); ++i) {
    const Value &a = pp.values[i], &b = c.values[i];
    if (a.kind != b.kind || a.i != b.i || a.d != b.d || a.s != b.s) return false;
  }
  return true;
}


bool KeyedFile::reset(Key key, std::string_view position) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  return store_->reset(key, position);
}

bool KeyedFile::reget(Key key, std::string_view position) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  return store_->reget(key, position);
}

bool KeyedFile::get(RecordId id) {
  clearError();
  if (!ensureOpen()) return false;
  return store_->get(id);
}

// ---- a step of reads ------------------------------------------------------------

void KeyedFile::beginReads() {
  if (store_) store_->beginReads();
}

void KeyedFile::endReads() {
  if (store_) store_->endReads();
}

bool KeyedFile::readsHeld() const { return store_ && store_->readsHeld(); }

// ---- changes and counting ----------------------------------------------------------

// The cursor stands on the current record, at its key values in the buffer.
void KeyedFile::takeKeyValues() {
  Cursor& c = *cursor_;
  c.values.clear();
  for (int fi : keyFields_[c.key - 1]) c.values.push_back(fieldValue(layout_.fields[fi], record_));
}

void KeyedFile::keepImage() {
  const auto* b = static_cast<const unsigned char*>(record_);
  image_.assign(b, b + layout_.size);
  imageId_ = current_;
}

bool KeyedFile::add() {
  clearError();
  if (!ensureOpen()) return false;
  endAllReads();  // a change waits for no reader of this process
  return store_->add();
}

bool KeyedFile::reserve() {
  clearError();
  if (!ensureOpen()) return false;
  endAllReads();
  return store_->reserve();
}

bool KeyedFile::put() {
  clearError();
  if (!ensureOpen()) return false;
  endAllReads();
  if (current_ == 0) return fail(ERR_NO_RECORD);
  return store_->put();
}

bool KeyedFile::erase() {
  clearError();
  if (!ensureOpen()) return false;
  endAllReads();
  if (current_ == 0) return fail(ERR_NO_RECORD);
  return store_->erase();
}

long KeyedFile::records() {
  clearError();
  if (!ensureOpen()) return 0;
  store_->holdReads();
  return store_->records();
}

bool KeyedFile::empty() {
  clearError();
  if (!ensureOpen()) return true;
  store_->holdReads();
  return store_->empty();
}

// ---- following other users ---------------------------------------------------------

// The store's change count moves when someone else may have changed the
// file (SQLite: its data version; the server: the notifications of the
// table's trigger). Counting asks no record.
std::uint64_t KeyedFile::version() {
  if (!isOpen()) return version_;
  KeepError keep;  // asked between a procedure's operations: its last error stays
  std::int64_t now = 0;
  // A transaction or a step of reads sees the file as it was when it began.
  if (!store_->changeCount(now)) return version_;
  if (now != changesSeen_) {
    if (changesSeen_ >= 0) ++version_;
    changesSeen_ = now;
  }
  return version_;
}

}  // namespace files

namespace files {

namespace {

// Every store numbers its own: the ids given out are the file manager's.
struct Told {
  Store* store;
  int id;
};
std::map<int, Told>& tellers() {
  static std::map<int, Told> m;
  return m;
}
int gNextTeller = 0;

}  // namespace

int KeyedFile::tellChanges(std::function<void()> changed) {
  if (!isOpen()) return 0;
  int id = store_->tellChanges(std::move(changed));
  if (id == 0) return 0;
  tellers()[++gNextTeller] = Told{&store_->store(), id};
  return gNextTeller;
}

void stopTelling(int id) {
  auto it = tellers().find(id);
  if (it == tellers().end()) return;
  it->second.store->stopTelling(it->second.id);
  tellers().erase(it);
}

}  // namespace files
