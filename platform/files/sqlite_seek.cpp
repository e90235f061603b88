// Keyset seeking on SQLite: reading next or previous in the order of one
// key, each read one indexed lookup for the record beyond the cursor
// (keyed_internal.h draws the cursor's modes); and the reads by position
// text or record identity.
#include <cstring>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

// ---- the statements of one key ---------------------------------------------

namespace {

// The SQL of the seeks in one key, built only when a statement is first
// prepared. Parameters ?1..?n are the key values, ?n+1 the record number. A
// seek for one read asks for one row (LIMIT 1); one that a step of reads
// keeps stepping asks for all of them in order.
struct KeySql {
  const std::string& schema;
  const std::string& name;
  const rt::Layout& layout;
  const KeyDef& kd;
  const std::vector<int>& idx;  // the key's fields in the layout

  std::string table() const { return quoteId(schema) + "." + quoteId(name); }
  std::string select() const { return selectList(layout); }
  const rt::Field& field(int i) const { return layout.fields[idx[i]]; }
  int n() const { return static_cast<int>(idx.size()); }
  std::string expr(int i) const { return keyColumn(kd, field(i)); }
  static std::string limit(bool one) { return one ? " LIMIT 1" : ""; }

  std::string orderBy(bool desc) const {
    std::string o;
    for (int i = 0; i < n(); ++i) o += expr(i) + (desc ? " DESC, " : ", ");
    return o + quoteId(kRecno) + (desc ? " DESC" : "");
  }
  // From the first (or last) record of the key.
  std::string end(bool first, bool one) const {
    return "SELECT " + select() + " FROM " + table() + " ORDER BY " + orderBy(!first) + limit(one);
  }
  // Records with the key values and a record number beyond ?n+1.
  std::string equalPart(const char* op, bool desc, bool one) const {
    std::string w;
    for (int i = 0; i < n(); ++i) w += expr(i) + " = ?" + std::to_string(i + 1) + " AND ";
    return "SELECT " + select() + " FROM " + table() + " WHERE " + w + quoteId(kRecno) + " " + op +
           " ?" + std::to_string(n() + 1) + " ORDER BY " + quoteId(kRecno) +
           (desc ? " DESC" : "") + limit(one);
  }
  // Records whose key values compare beyond the parameters. The collation
  // goes on the values: SQLite seeks an index with a row value only when its
  // left side is plain columns.
  std::string beyondPart(const char* op, bool desc, bool one) const {
    std::string l, r;
    for (int i = 0; i < n(); ++i) {
      l += (i ? ", " : "") + quoteId(columnName(field(i)));
      r += (i ? ", ?" : "?") + std::to_string(i + 1);
      if (kd.noCase && field(i).type == rt::FieldType::String) r += " COLLATE NOCASE";
    }
    return "SELECT " + select() + " FROM " + table() + " WHERE (" + l + ") " + op + " (" + r +
           ") ORDER BY " + orderBy(desc) + limit(one);
  }
  // One read from a record: first the records with the same key values
  // beyond its record number, then those whose key values lie beyond. Two
  // indexed lookups in one statement, so one lock and one seek each.
  std::string fromRecord(const char* eqOp, const char* cmpOp, bool desc) const {
    return "SELECT * FROM (" + equalPart(eqOp, desc, true) + ") UNION ALL SELECT * FROM (" +
           beyondPart(cmpOp, desc, true) + ") LIMIT 1";
  }
};

}  // namespace

// The row a statement stands on: into the buffer, and the cursor on it. The
// key values of a row that a step keeps stepping over are needed only when
// the stepping stops (stopStepping takes them then).
bool SqliteFile::takeRow(sqlite3_stmt* s, bool keep) {
  if (!readRow(s)) return false;
  Cursor& c = *cursor_;
  c.mode = Cursor::OnRecord;
  c.id = current_;
  if (keep)
    reads_.valuesOnRow = reads_.phase == Reads::Beyond;
  else
    takeColumnValues(s);
  return true;
}

void SqliteFile::takeColumnValues(sqlite3_stmt* s) const {
  Cursor& c = *cursor_;
  c.values.clear();
  for (int fi : keyFields_[c.key - 1])
    c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
}

// The cursor's key values, taken from the row the step's statement stands on
// when they are still there.
void SqliteFile::settleValues() const {
  Reads& r = reads_;
  if (!r.valuesOnRow) return;
  takeColumnValues(r.stepping);
  r.valuesOnRow = false;
}

// Steps a row statement once: true with the row taken; false with 33 (no
// row) or the driver error. A statement the step of reads keeps stepping
// stays on its row; any other is reset.
bool SqliteFile::fetch(sqlite3_stmt* s, bool keep) {
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) {
    if (!takeRow(s, keep)) {
      // The statement leaves the refused row behind: the cursor stays on
      // the record before it (its key values from that record as read, as
      // the statement no longer holds them), so the next read meets the
      // row again instead of stepping over it.
      if (reads_.stepping == s && reads_.valuesOnRow && imageId_ == cursor_->id) {
        Cursor& c = *cursor_;
        c.values.clear();
        for (int fi : keyFields_[c.key - 1]) c.values.push_back(fieldValue(layout_.fields[fi], image_.data()));
      }
      sqlite3_reset(s);
      if (reads_.stepping == s) {
        reads_.stepping = nullptr;
        reads_.valuesOnRow = false;
      }
      return false;
    }
    if (keep)
      reads_.stepping = s;
    else
      sqlite3_reset(s);
    return true;
  }
  failStep(db(), rc, ERR_NO_RECORD);
  sqlite3_reset(s);
  if (reads_.stepping == s) {
    reads_.stepping = nullptr;
    reads_.valuesOnRow = false;
  }
  return false;
}

bool SqliteFile::seek(bool forward) {
  Cursor& c = *cursor_;
  Reads& r = reads_;
  using M = Cursor::Mode;
  // Going on in the direction of the read before: the next row of its
  // statement is the record a new seek would find.
  bool equalDone = false;
  if (r.stepping && r.forward == forward) {
    if (fetch(r.stepping, true)) return true;
    if (gError.code != ERR_NO_RECORD || r.phase != Reads::Equal) {
      if (gError.code == ERR_NO_RECORD) c.mode = forward ? M::AfterLast : M::BeforeFirst;
      return false;
    }
    equalDone = true;  // the records beyond the key values come next
  }
  stopStepping();

  const int k = c.key - 1;
  const std::string sch = schema();
  const KeySql sql{sch, name_, layout_, keys_[k], keyFields_[k]};
  const int n = sql.n();
  const std::string kn = std::to_string(k);
  const bool keep = r.held;
  const char* once = keep ? "*" : "1";
  r.forward = forward;
  r.phase = Reads::Beyond;

  auto end = [&](bool first) {
    sqlite3_stmt* s = stmt(std::string(first ? "first" : "last") + once + kn,
                           [&] { return sql.end(first, !keep); });
    return s && fetch(s, keep);
  };
  auto beyond = [&](const char* op, bool desc) {
    sqlite3_stmt* s = stmt(std::string("cmp") + op + once + kn,
                           [&] { return sql.beyondPart(op, desc, !keep); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    return fetch(s, keep);
  };
  auto equal = [&](const char* op, bool desc) {
    sqlite3_stmt* s = stmt(std::string("eq") + op + kn, [&] { return sql.equalPart(op, desc, false); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    sqlite3_bind_int64(s, n + 1, c.id);
    r.phase = Reads::Equal;
    if (fetch(s, true)) return true;
    r.phase = Reads::Beyond;
    return false;
  };
  auto fromRecord = [&](const char* eqOp, const char* cmpOp, bool desc) {
    sqlite3_stmt* s = stmt(std::string("rec") + eqOp + kn,
                           [&] { return sql.fromRecord(eqOp, cmpOp, desc); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    sqlite3_bind_int64(s, n + 1, c.id);
    return fetch(s, false);
  };
  // From a record: a unique key has no other record with its key values, so
  // the seek goes straight beyond them (or to them, for the record itself).
  // Otherwise a step reads the equal part and then what lies beyond; a
  // single read asks for both in one statement.
  auto fromHere = [&](bool atRecord, const char* eqOp, const char* cmpOp, const char* uniqueOp,
                      bool desc) {
    if (equalDone) return beyond(cmpOp, desc);
    if (keys_[k].distinct()) return beyond(atRecord ? uniqueOp : cmpOp, desc);
    if (!keep) return fromRecord(eqOp, cmpOp, desc);
    if (equal(eqOp, desc)) return true;
    return gError.code == ERR_NO_RECORD && beyond(cmpOp, desc);
  };

  bool found = false;
  const bool atRecord = c.mode == M::AtRecord;
  if (forward) {
    switch (c.mode) {
      case M::Start:
      case M::BeforeFirst: found = end(true); break;
      case M::AfterLast: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond(">=", false); break;
      case M::AtRecord:
      case M::OnRecord: found = fromHere(atRecord, atRecord ? ">=" : ">", ">", ">=", false); break;
    }
  } else {
    switch (c.mode) {
      case M::Start:
      case M::AfterLast: found = end(false); break;
      case M::BeforeFirst: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond("<", true); break;
      case M::AtRecord:
      case M::OnRecord: found = fromHere(atRecord, atRecord ? "<=" : "<", "<", "<=", true); break;
    }
  }
  if (!found && gError.code == ERR_NO_RECORD) c.mode = forward ? M::AfterLast : M::BeforeFirst;
  return found;
}

// ---- positions and identities --------------------------------------------------

namespace {

// The record with the record number ?1.
std::string recordSql(const std::string& schema, const std::string& name,
                      const rt::Layout& layout) {
  return "SELECT " + selectList(layout) + " FROM " + quoteId(schema) + "." + quoteId(name) +
         " WHERE " + quoteId(kRecno) + " = ?1";
}

}  // namespace

bool SqliteFile::reset(Key key, std::string_view position) {
  const std::vector<int>& fields = keyFields_[key.number - 1];
  // At the record last read (a list going on from the row it read last):
  // the key values are the image's, with nothing to parse.
  if (!image_.empty()) {
    char now[kPositionSize];
    std::string_view own(now, file_.positionInto(key, now));
    if (own.front() == 'K' && own == trimmedPosition(position)) {
      Cursor c;
      c.key = key.number;
      c.mode = Cursor::AtRecord;
      c.id = imageId_;
      for (int fi : fields) c.values.push_back(fieldValue(layout_.fields[fi], image_.data()));
      stopStepping();
      *cursor_ = std::move(c);
      return true;
    }
  }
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
    sqlite3_stmt* s = stmt("get", [&] { return recordSql(schema(), name_, layout_); });
    if (!s) return false;
    ResetOnExit done(s);
    sqlite3_bind_int64(s, 1, pp.id);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_RECORD_NOT_FOUND);
    for (int fi : fields) c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
  }
  stopStepping();
  *cursor_ = std::move(c);
  return true;
}

bool SqliteFile::reget(Key key, std::string_view position) {
  const int k = key.number - 1;
  // A record read in this step's snapshot is that record still: a text that
  // is its position (key values and record number) needs no parsing either.
  if (reads_.imageInStep) {
    const std::string_view wanted = trimmedPosition(position);
    char now[kPositionSize];
    auto isImage = [&] { return std::string_view(now, file_.positionInto(key, now)) == wanted; };
    if (isImage()) return takeImage();
    if (!reads_.first.empty()) {
      // The first record of the step becomes the image; the last one
      // stays kept in its place.
      std::swap(image_, reads_.first);
      std::swap(imageId_, reads_.firstId);
      if (isImage()) return takeImage();
      std::swap(image_, reads_.first);
      std::swap(imageId_, reads_.firstId);
    }
  }
  Position pp;
  if (!parsePosition(position, keyKinds(layout_, keyFields_[k]), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  if (!pp.withValues) return get(pp.id);
  holdReads();
  const int n = static_cast<int>(keyFields_[k].size());
  sqlite3_stmt* s = stmt("reget" + std::to_string(k), [&] {
    std::string w = quoteId(kRecno) + " = ?1";
    for (int i = 0; i < n; ++i)
      w += " AND " + keyColumn(keys_[k], layout_.fields[keyFields_[k][i]]) + " = ?" +
           std::to_string(i + 2);
    return "SELECT " + selectList(layout_) + " FROM " + quoteId(schema()) + "." +
           quoteId(name_) + " WHERE " + w;
  });
  if (!s) return false;
  ResetOnExit done(s);
  sqlite3_bind_int64(s, 1, pp.id);
  for (int i = 0; i < n; ++i) bindValue(s, i + 2, pp.values[i]);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_RECORD_NOT_FOUND);
  return readRow(s);
}

bool SqliteFile::get(RecordId id) {
  if (reads_.imageInStep && id == imageId_) return takeImage();
  holdReads();
  sqlite3_stmt* s = stmt("get", [&] { return recordSql(schema(), name_, layout_); });
  if (!s) return false;
  ResetOnExit done(s);
  sqlite3_bind_int64(s, 1, id);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_RECORD_NOT_FOUND);
  return readRow(s);
}

}  // namespace files
