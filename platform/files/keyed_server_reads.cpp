// Reading a keyed file on the server: keyset seeks in the order of one key
// (the cursor's modes as keyed_internal.h draws them), reads by position and
// identity, and the step of reads with the records fetched ahead in it.
//
//   step:  none -> wanted   [beginReads]
//          wanted -> held   [its first read: the connection's read
//                            transaction, begun by the first file to read]
//          held -> none     [endReads, a change, begin(), close, a lost
//                            connection; the last file out commits]
#include <cstdlib>

#include "platform/files/keyed_server.h"
#include "platform/runtime/scheduler.h"

namespace files {

using namespace detail;

namespace {

// The server files whose step of reads holds the connection's read
// transaction now.
std::vector<ServerFile*>& holding() {
  static auto* files = new std::vector<ServerFile*>;
  return *files;
}

// Wanted steps, so that the end of every wait and every change end them all.
std::vector<ServerFile*>& wanting() {
  static auto* files = new std::vector<ServerFile*>;
  return *files;
}

[[maybe_unused]] const bool gForgetOnLoss = (server::onLost(&ServerFile::connectionLost), true);

// How many records a read in a step fetches: the first read after a
// positioning a page and a little more (a browse reads a page and two
// beyond it; one more trip to the server costs more than the records a
// line scroll does not need), the next ones more.
constexpr int kFirstFetch = 24;
constexpr int kLaterFetch = 64;

// The SQL of the seeks in one key. Parameters $1..$n are the key values,
// $n+1 the record number (keys with duplicates), the last one the limit.
struct SeekSql {
  const std::string& table;
  const KeyDef& kd;
  const std::vector<int>& idx;
  const rt::Layout& layout;

  int n() const { return static_cast<int>(idx.size()); }
  const rt::Field& field(int i) const { return layout.fields[idx[i]]; }
  std::string select() const { return "SELECT " + selectList(layout) + " FROM " + table; }
  std::string orderBy(bool desc) const {
    std::string o;
    for (int i = 0; i < n(); ++i) o += (i ? ", " : "") + server::keyExpr(kd, field(i)) + (desc ? " DESC" : "");
    if (!kd.distinct()) o += ", " + quoteId(kRecno) + (desc ? " DESC" : "");
    return " ORDER BY " + o;
  }
  std::string limit(int param) const { return " LIMIT $" + std::to_string(param); }
  // From the first (last) record of the key.
  std::string end(bool first) const { return select() + orderBy(!first) + limit(1); }
  // Beyond the key values alone, or the key values and the record number.
  std::string beyond(const char* op, bool desc, bool withId) const {
    std::string l, r;
    for (int i = 0; i < n(); ++i) {
      l += (i ? ", " : "") + server::keyExpr(kd, field(i));
      r += (i ? ", " : "") + server::keyParam(kd, field(i), i + 1);
    }
    int next = n() + 1;
    if (withId) {
      l += ", " + quoteId(kRecno);
      r += ", $" + std::to_string(next++) + "::bigint";
    }
    return select() + " WHERE (" + l + ") " + op + " (" + r + ")" + orderBy(desc) + limit(next);
  }
};

Value textValue(const rt::Field& f, const PGresult* r, int row, int col) {
  Value v;
  v.kind = valueKind(f.type);
  const char* t = PQgetvalue(r, row, col);
  if (v.kind == Value::Text)
    v.s.assign(t, static_cast<std::size_t>(PQgetlength(r, row, col)));
  else if (v.kind == Value::Real)
    v.d = std::strtod(t, nullptr);
  else
    v.i = std::strtoll(t, nullptr, 10);
  return v;
}

}  // namespace

// ---- a step of reads -----------------------------------------------------------

void ServerFile::beginReads() {
  ServerFile& s = *this;
  if (inTransaction() || s.wanted) return;
  s.wanted = true;
  wanting().push_back(this);
}

// Called by every read: joins the connection's read transaction, beginning
// it when no other file holds it.
void ServerFile::holdReads() {
  ServerFile& s = *this;
  if (!s.wanted || s.held || inTransaction()) return;
  if (holding().empty()) server::deferBegin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  s.held = true;
  holding().push_back(this);
}

void ServerFile::endReads() {
  stopStepping();
  ServerFile& s = *this;
  if (!s.wanted) return;
  s.wanted = false;
  s.seen.clear();
  imageInStep = false;
  std::erase(wanting(), this);
  if (!s.held) return;
  s.held = false;
  std::erase(holding(), this);
  if (!holding().empty() || inTransaction()) return;
  server::commitWithoutWaiting();
}

// A lost connection took the read transaction with it.
void ServerFile::connectionLost() {
  for (ServerFile* f : holding()) {
    f->held = false;
    f->ahead = nullptr;
    f->seen.clear();
  }
  holding().clear();
}

void ServerFile::endAllSteps() {
  while (!wanting().empty()) wanting().back()->endReads();
}

void ServerFile::stopStepping() {
  ServerFile& s = *this;
  s.ahead = nullptr;
  s.aheadRow = 0;
  s.fetches = 0;
}

// ---- seeking ---------------------------------------------------------------------

bool ServerFile::seek(bool forward) {
  ServerFile& s = *this;
  Cursor& c = *cursor_;
  using M = Cursor::Mode;
  // Going on in the direction of the read before: the record fetched ahead
  // is the one a new seek would find.
  if (s.ahead && s.aheadForward == forward) {
    if (s.aheadRow < PQntuples(s.ahead)) {
      // A refused row stays ahead: the next read meets it again.
      if (!takeRow(s.ahead, s.aheadRow)) return false;
      ++s.aheadRow;
      return true;
    }
    if (!s.aheadFull) {
      c.mode = forward ? M::AfterLast : M::BeforeFirst;
      stopStepping();
      return fail(ERR_NO_RECORD);
    }
  }
  int fetches = s.ahead && s.aheadForward == forward ? s.fetches : 0;
  stopStepping();

  const int k = c.key - 1;
  const KeyDef& kd = keys_[k];
  const SeekSql sql{s.table, kd, keyFields_[k], layout_};
  const int want = !s.held ? 1 : fetches == 0 ? kFirstFetch : kLaterFetch;
  const std::string kn = std::to_string(k);
  std::vector<std::string> params;
  auto values = [&](bool withId) {
    for (const Value& v : c.values) params.push_back(server::param(v));
    if (withId) params.push_back(std::to_string(c.id));
    params.push_back(std::to_string(want));
  };

  server::Result r;
  auto end = [&](bool first) {
    params.push_back(std::to_string(want));
    r = run(std::string(first ? "first" : "last") + kn, params, [&] { return sql.end(first); });
  };
  auto beyond = [&](const char* op, bool desc, bool withId) {
    values(withId);
    r = run(std::string(withId ? "rec" : "val") + op + kn, params,
            [&] { return sql.beyond(op, desc, withId); });
  };
  // From a record: a unique key has no other record with its key values, so
  // the seek compares the key values alone (and finds the record itself at
  // its own position); a key with duplicates compares the record number too.
  bool atRecord = c.mode == M::AtRecord;
  auto fromHere = [&](const char* onOp, const char* atOp, bool desc) {
    beyond(atRecord ? atOp : onOp, desc, !kd.distinct());
  };
  bool none = false;
  if (forward) {
    switch (c.mode) {
      case M::Start:
      case M::BeforeFirst: end(true); break;
      case M::AfterLast: none = true; break;
      case M::AtValue: beyond(">=", false, false); break;
      case M::AtRecord:
      case M::OnRecord: fromHere(">", ">=", false); break;
    }
  } else {
    switch (c.mode) {
      case M::Start:
      case M::AfterLast: end(false); break;
      case M::BeforeFirst: none = true; break;
      case M::AtValue: beyond("<", true, false); break;
      case M::AtRecord:
      case M::OnRecord: fromHere("<", "<=", true); break;
    }
  }
  if (!none && !r) return false;
  if (none || PQntuples(r.get()) == 0) {
    c.mode = forward ? M::AfterLast : M::BeforeFirst;
    return fail(ERR_NO_RECORD);
  }
  if (!takeRow(r.get(), 0)) return false;
  if (s.held) {
    s.aheadFull = PQntuples(r.get()) == want;
    s.ahead = r.get();
    s.seen.push_back(std::move(r));
    s.aheadRow = 1;
    s.aheadForward = forward;
    s.fetches = fetches + 1;
  }
  return true;
}

// The row just read: the cursor on it, at its key values.
bool ServerFile::takeRow(const PGresult* r, int row) {
  if (!readRow(r, row)) return false;
  Cursor& c = *cursor_;
  c.mode = Cursor::OnRecord;
  c.id = current_;
  c.values.clear();
  for (int fi : keyFields_[c.key - 1]) c.values.push_back(textValue(layout_.fields[fi], r, row, fi + 1));
  return true;
}

// ---- positions and identities ---------------------------------------------------

bool ServerFile::seenInStep(RecordId id, const PGresult*& r, int& row) {
  const std::string want = std::to_string(id);
  for (const server::Result& res : seen)
    for (int i = 0; i < PQntuples(res.get()); ++i)
      if (want == PQgetvalue(res.get(), i, 0)) {
        r = res.get();
        row = i;
        return true;
      }
  return false;
}

bool ServerFile::reset(Key key, std::string_view position) {
  const std::vector<int>& fields = keyFields_[key.number - 1];
  Position pp;
  if (!parsePosition(position, keyKinds(layout_, fields), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  Cursor c;
  c.key = key.number;
  c.mode = Cursor::AtRecord;
  c.id = pp.id;
  if (pp.withValues) {
    c.values = std::move(pp.values);
  } else {
    // Only the record number: take the key values from the record itself.
    holdReads();
    server::Result r = run("get", {std::to_string(pp.id)}, [&] {
      return "SELECT " + selectList(layout_) + " FROM " + table + " WHERE " +
             quoteId(kRecno) + " = $1::bigint";
    });
    if (!r) return false;
    if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
    for (int fi : fields) c.values.push_back(textValue(layout_.fields[fi], r.get(), 0, fi + 1));
  }
  stopStepping();
  *cursor_ = std::move(c);
  return true;
}

bool ServerFile::reget(Key key, std::string_view position) {
  const int k = key.number - 1;
  Position pp;
  if (!parsePosition(position, keyKinds(layout_, keyFields_[k]), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  if (!pp.withValues) return get(pp.id);
  if (imageInStep && pp.id == imageId_ && StoreFile::position(key) == trimmedPosition(position))
    return takeImage();
  const PGresult* seen = nullptr;
  int row = 0;
  if (seenInStep(pp.id, seen, row)) {
    // The snapshot's record: its key as the position says, or not there
    // (and then nothing read, as from the server).
    auto* buffer = static_cast<unsigned char*>(record_);
    std::vector<unsigned char> record(buffer, buffer + layout_.size), image(image_);
    RecordId current = current_, imageId = imageId_;
    bool inStep = imageInStep;
    if (!readRow(seen, row)) return false;
    if (StoreFile::position(key) == trimmedPosition(position)) return true;
    std::copy(record.begin(), record.end(), buffer);
    image_ = std::move(image);
    current_ = current;
    imageId_ = imageId;
    imageInStep = inStep;
    return fail(ERR_RECORD_NOT_FOUND);
  }
  holdReads();
  std::vector<std::string> params{std::to_string(pp.id)};
  for (const Value& v : pp.values) params.push_back(server::param(v));
  server::Result r = lockedRead("reget" + std::to_string(k), params, [&] {
    std::string w = quoteId(kRecno) + " = $1::bigint";
    const KeyDef& kd = keys_[k];
    for (std::size_t i = 0; i < keyFields_[k].size(); ++i) {
      const rt::Field& fd = layout_.fields[keyFields_[k][i]];
      w += " AND " + server::keyExpr(kd, fd) + " = " + server::keyParam(kd, fd, static_cast<int>(i) + 2);
    }
    return "SELECT " + selectList(layout_) + " FROM " + table + " WHERE " + w;
  });
  if (!r) return false;
  if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
  return readRow(r.get(), 0);
}

bool ServerFile::get(RecordId id) {
  if (imageInStep && id == imageId_) return takeImage();
  const PGresult* seen = nullptr;
  int row = 0;
  if (seenInStep(id, seen, row)) return readRow(seen, row);
  holdReads();
  server::Result r = lockedRead("get", {std::to_string(id)}, [&] {
    return "SELECT " + selectList(layout_) + " FROM " + table + " WHERE " +
           quoteId(kRecno) + " = $1::bigint";
  });
  if (!r) return false;
  if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
  return readRow(r.get(), 0);
}

// ---- other users' changes ----------------------------------------------------

// The notifications of the table's trigger heard on the connection, one for
// every transaction that changed the table, from whoever made it; counting
// them asks the server nothing.
bool ServerFile::changeCount(std::int64_t& now) {
  if (inTransaction() || wanted) return false;
  now = server::heard(channel);
  return true;
}

// The trigger's notifications arrive on the connection's socket: a thread
// sleeping on it tells of them.
int ServerFile::tellChanges(std::function<void()> changed) { return server::tellArrivals(std::move(changed)); }

}  // namespace files
