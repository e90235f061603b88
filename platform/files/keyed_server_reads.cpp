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
std::vector<KeyedFile*>& holding() {
  static auto* files = new std::vector<KeyedFile*>;
  return *files;
}

// Wanted steps, so that the end of every wait and every change end them all.
std::vector<KeyedFile*>& wanting() {
  static auto* files = new std::vector<KeyedFile*>;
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
  const KeyedFile& f;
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

std::vector<Value::Kind> keyKinds(const rt::Layout& layout, const std::vector<int>& fields) {
  std::vector<Value::Kind> kinds;
  for (int fi : fields) kinds.push_back(valueKind(layout.fields[fi].type));
  return kinds;
}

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

std::string_view trimmedPosition(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

// ---- a step of reads -----------------------------------------------------------

void ServerFile::beginReads(KeyedFile& f) {
  KeyedFile::Server& s = *f.server_;
  if (inTransaction() || s.wanted) return;
  s.wanted = true;
  wanting().push_back(&f);
}

// Called by every read: joins the connection's read transaction, beginning
// it when no other file holds it.
void ServerFile::holdReads(KeyedFile& f) {
  KeyedFile::Server& s = *f.server_;
  if (!s.wanted || s.held || inTransaction()) return;
  if (holding().empty()) server::deferBegin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  s.held = true;
  holding().push_back(&f);
}

void ServerFile::endReads(KeyedFile& f) {
  stopStepping(f);
  KeyedFile::Server& s = *f.server_;
  if (!s.wanted) return;
  s.wanted = false;
  s.seen.clear();
  f.reads_->imageInStep = false;
  std::erase(wanting(), &f);
  if (!s.held) return;
  s.held = false;
  std::erase(holding(), &f);
  if (!holding().empty() || inTransaction()) return;
  server::commitWithoutWaiting();
}

// A lost connection took the read transaction with it.
void ServerFile::connectionLost() {
  for (KeyedFile* f : holding()) {
    f->server_->held = false;
    f->server_->ahead = nullptr;
    f->server_->seen.clear();
  }
  holding().clear();
}

void server::endAllReads() {
  while (!wanting().empty()) ServerFile::endReads(*wanting().back());
}

void ServerFile::stopStepping(KeyedFile& f) {
  KeyedFile::Server& s = *f.server_;
  s.ahead = nullptr;
  s.aheadRow = 0;
  s.fetches = 0;
}

// ---- seeking ---------------------------------------------------------------------

bool ServerFile::seek(KeyedFile& f, bool forward) {
  KeyedFile::Server& s = *f.server_;
  KeyedFile::Cursor& c = *f.cursor_;
  using M = KeyedFile::Cursor::Mode;
  // Going on in the direction of the read before: the record fetched ahead
  // is the one a new seek would find.
  if (s.ahead && s.aheadForward == forward) {
    if (s.aheadRow < PQntuples(s.ahead)) {
      takeRow(f, s.ahead, s.aheadRow++);
      return true;
    }
    if (!s.aheadFull) {
      c.mode = forward ? M::AfterLast : M::BeforeFirst;
      stopStepping(f);
      return fail(ERR_NO_RECORD);
    }
  }
  int fetches = s.ahead && s.aheadForward == forward ? s.fetches : 0;
  stopStepping(f);

  const int k = c.key - 1;
  const KeyDef& kd = f.keys_[k];
  const SeekSql sql{f, s.table, kd, f.keyFields_[k], f.layout_};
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
    r = run(f, std::string(first ? "first" : "last") + kn, params, [&] { return sql.end(first); });
  };
  auto beyond = [&](const char* op, bool desc, bool withId) {
    values(withId);
    r = run(f, std::string(withId ? "rec" : "val") + op + kn, params,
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
  takeRow(f, r.get(), 0);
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
void ServerFile::takeRow(KeyedFile& f, const PGresult* r, int row) {
  readRow(f, r, row);
  KeyedFile::Cursor& c = *f.cursor_;
  c.mode = KeyedFile::Cursor::OnRecord;
  c.id = f.current_;
  c.values.clear();
  for (int fi : f.keyFields_[c.key - 1]) c.values.push_back(textValue(f.layout_.fields[fi], r, row, fi + 1));
}

// ---- positions and identities ---------------------------------------------------

bool ServerFile::seenInStep(KeyedFile& f, RecordId id, const PGresult*& r, int& row) {
  const std::string want = std::to_string(id);
  for (const server::Result& res : f.server_->seen)
    for (int i = 0; i < PQntuples(res.get()); ++i)
      if (want == PQgetvalue(res.get(), i, 0)) {
        r = res.get();
        row = i;
        return true;
      }
  return false;
}

bool ServerFile::reset(KeyedFile& f, Key key, std::string_view position) {
  clearError();
  if (!f.ensureOpen() || !f.checkKey(key)) return false;
  const std::vector<int>& fields = f.keyFields_[key.number - 1];
  Position pp;
  if (!parsePosition(position, keyKinds(f.layout_, fields), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  KeyedFile::Cursor c;
  c.key = key.number;
  c.mode = KeyedFile::Cursor::AtRecord;
  c.id = pp.id;
  if (pp.withValues) {
    c.values = std::move(pp.values);
  } else {
    // Only the record number: take the key values from the record itself.
    holdReads(f);
    server::Result r = run(f, "get", {std::to_string(pp.id)}, [&] {
      return "SELECT " + selectList(f.layout_) + " FROM " + f.server_->table + " WHERE " +
             quoteId(kRecno) + " = $1::bigint";
    });
    if (!r) return false;
    if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
    for (int fi : fields) c.values.push_back(textValue(f.layout_.fields[fi], r.get(), 0, fi + 1));
  }
  stopStepping(f);
  *f.cursor_ = std::move(c);
  return true;
}

bool ServerFile::reget(KeyedFile& f, Key key, std::string_view position) {
  clearError();
  if (!f.ensureOpen() || !f.checkKey(key)) return false;
  const int k = key.number - 1;
  Position pp;
  if (!parsePosition(position, keyKinds(f.layout_, f.keyFields_[k]), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  if (!pp.withValues) return get(f, pp.id);
  if (f.reads_->imageInStep && pp.id == f.imageId_ && f.position(key) == trimmedPosition(position))
    return f.takeImage();
  const PGresult* seen = nullptr;
  int row = 0;
  if (seenInStep(f, pp.id, seen, row)) {
    // The snapshot's record: its key as the position says, or not there
    // (and then nothing read, as from the server).
    auto* buffer = static_cast<unsigned char*>(f.record_);
    std::vector<unsigned char> record(buffer, buffer + f.layout_.size), image(f.image_);
    RecordId current = f.current_, imageId = f.imageId_;
    bool inStep = f.reads_->imageInStep;
    readRow(f, seen, row);
    if (f.position(key) == trimmedPosition(position)) return true;
    std::copy(record.begin(), record.end(), buffer);
    f.image_ = std::move(image);
    f.current_ = current;
    f.imageId_ = imageId;
    f.reads_->imageInStep = inStep;
    return fail(ERR_RECORD_NOT_FOUND);
  }
  holdReads(f);
  std::vector<std::string> params{std::to_string(pp.id)};
  for (const Value& v : pp.values) params.push_back(server::param(v));
  server::Result r = run(f, "reget" + std::to_string(k), params, [&] {
    std::string w = quoteId(kRecno) + " = $1::bigint";
    const KeyDef& kd = f.keys_[k];
    for (std::size_t i = 0; i < f.keyFields_[k].size(); ++i) {
      const rt::Field& fd = f.layout_.fields[f.keyFields_[k][i]];
      w += " AND " + server::keyExpr(kd, fd) + " = " + server::keyParam(kd, fd, static_cast<int>(i) + 2);
    }
    return "SELECT " + selectList(f.layout_) + " FROM " + f.server_->table + " WHERE " + w;
  });
  if (!r) return false;
  if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
  readRow(f, r.get(), 0);
  return true;
}

bool ServerFile::get(KeyedFile& f, RecordId id) {
  clearError();
  if (!f.ensureOpen()) return false;
  if (f.reads_->imageInStep && id == f.imageId_) return f.takeImage();
  const PGresult* seen = nullptr;
  int row = 0;
  if (seenInStep(f, id, seen, row)) return readRow(f, seen, row), true;
  holdReads(f);
  server::Result r = run(f, "get", {std::to_string(id)}, [&] {
    return "SELECT " + selectList(f.layout_) + " FROM " + f.server_->table + " WHERE " +
           quoteId(kRecno) + " = $1::bigint";
  });
  if (!r) return false;
  if (PQntuples(r.get()) == 0) return fail(ERR_RECORD_NOT_FOUND);
  readRow(f, r.get(), 0);
  return true;
}

}  // namespace files
