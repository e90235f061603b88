// Keyset seeking: positioning in the order of one key and reading next or
// previous from there, each read one indexed lookup for the record beyond
// the cursor (keyed_internal.h draws the cursor's modes); and the reads by
// position text or record identity.
#include "platform/files/keyed_internal.h"

namespace files {

using namespace detail;

// ---- the statements of one key ---------------------------------------------

namespace {

// The SQL of the seeks in one key, built only when a statement is first
// prepared. Parameters ?1..?n are the key values, ?n+1 the record number.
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

  std::string orderBy(bool desc) const {
    std::string o;
    for (int i = 0; i < n(); ++i) o += expr(i) + (desc ? " DESC, " : ", ");
    return o + quoteId(kRecno) + (desc ? " DESC" : "");
  }
  // The first (or last) record of the key.
  std::string end(bool first) const {
    return "SELECT " + select() + " FROM " + table() + " ORDER BY " + orderBy(!first) + " LIMIT 1";
  }
  // Records with the key values and a record number beyond ?n+1.
  std::string equalPart(const char* op, bool desc) const {
    std::string w;
    for (int i = 0; i < n(); ++i) w += expr(i) + " = ?" + std::to_string(i + 1) + " AND ";
    return "SELECT " + select() + " FROM " + table() + " WHERE " + w + quoteId(kRecno) + " " + op +
           " ?" + std::to_string(n() + 1) + " ORDER BY " + quoteId(kRecno) +
           (desc ? " DESC" : "") + " LIMIT 1";
  }
  // Records whose key values compare beyond the parameters. The collation
  // goes on the values: SQLite seeks an index with a row value only when its
  // left side is plain columns.
  std::string beyondPart(const char* op, bool desc) const {
    std::string l, r;
    for (int i = 0; i < n(); ++i) {
      l += (i ? ", " : "") + quoteId(columnName(field(i)));
      r += (i ? ", ?" : "?") + std::to_string(i + 1);
      if (kd.noCase && field(i).type == rt::FieldType::String) r += " COLLATE NOCASE";
    }
    return "SELECT " + select() + " FROM " + table() + " WHERE (" + l + ") " + op + " (" + r +
           ") ORDER BY " + orderBy(desc) + " LIMIT 1";
  }
  // From a record: first the records with the same key values beyond its
  // record number, then those whose key values lie beyond. Two indexed
  // lookups in one statement, so one lock and one seek each.
  std::string fromRecord(const char* eqOp, const char* cmpOp, bool desc) const {
    return "SELECT * FROM (" + equalPart(eqOp, desc) + ") UNION ALL SELECT * FROM (" +
           beyondPart(cmpOp, desc) + ") LIMIT 1";
  }
};

}  // namespace

// Steps a row statement: true with the row read into the buffer and the
// cursor on it; false with 33 (none) or the driver error.
bool KeyedFile::fetch(sqlite3_stmt* s) {
  ResetOnExit reset(s);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_NO_RECORD);
  readRow(s);
  Cursor& c = *cursor_;
  c.mode = Cursor::OnRecord;
  c.id = current_;
  c.values.clear();
  for (int fi : keyFields_[c.key - 1])
    c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
  return true;
}

bool KeyedFile::seek(bool forward) {
  Cursor& c = *cursor_;
  const int k = c.key - 1;
  const std::string sch = schema();
  const KeySql sql{sch, name_, layout_, keys_[k], keyFields_[k]};
  const int n = sql.n();
  const std::string kn = std::to_string(k);

  auto end = [&](bool first) {
    sqlite3_stmt* s =
        stmt(std::string(first ? "first" : "last") + kn, [&] { return sql.end(first); });
    return s && fetch(s);
  };
  auto beyond = [&](const char* op, bool desc) {
    sqlite3_stmt* s = stmt(std::string("cmp") + op + kn, [&] { return sql.beyondPart(op, desc); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    return fetch(s);
  };
  auto fromRecord = [&](const char* eqOp, const char* cmpOp, bool desc) {
    sqlite3_stmt* s = stmt(std::string("rec") + eqOp + kn,
                           [&] { return sql.fromRecord(eqOp, cmpOp, desc); });
    if (!s) return false;
    for (int i = 0; i < n; ++i) bindValue(s, i + 1, c.values[i]);
    sqlite3_bind_int64(s, n + 1, c.id);
    return fetch(s);
  };

  bool found = false;
  using M = Cursor::Mode;
  if (forward) {
    switch (c.mode) {
      case M::Start:
      case M::BeforeFirst: found = end(true); break;
      case M::AfterLast: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond(">=", false); break;
      case M::AtRecord:
      case M::OnRecord: found = fromRecord(c.mode == M::AtRecord ? ">=" : ">", ">", false); break;
    }
  } else {
    switch (c.mode) {
      case M::Start:
      case M::AfterLast: found = end(false); break;
      case M::BeforeFirst: fail(ERR_NO_RECORD); break;
      case M::AtValue: found = beyond("<", true); break;
      case M::AtRecord:
      case M::OnRecord: found = fromRecord(c.mode == M::AtRecord ? "<=" : "<", "<", true); break;
    }
  }
  if (!found && gError.code == ERR_NO_RECORD) c.mode = forward ? M::AfterLast : M::BeforeFirst;
  return found;
}

// ---- positioning and sequential reading --------------------------------------

bool KeyedFile::set(Key key) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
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
  return seek(true);
}

bool KeyedFile::previous() {
  clearError();
  if (!ensureOpen()) return false;
  return seek(false);
}

// ---- positions and identities --------------------------------------------------

namespace {

std::vector<Value::Kind> keyKinds(const rt::Layout& layout, const std::vector<int>& fields) {
  std::vector<Value::Kind> kinds;
  for (int fi : fields) kinds.push_back(valueKind(layout.fields[fi].type));
  return kinds;
}

// The record with the record number ?1.
std::string recordSql(const std::string& schema, const std::string& name,
                      const rt::Layout& layout) {
  return "SELECT " + selectList(layout) + " FROM " + quoteId(schema) + "." + quoteId(name) +
         " WHERE " + quoteId(kRecno) + " = ?1";
}

}  // namespace

std::string KeyedFile::position(Key key) const {
  if (!checkKey(key)) return "";
  const void* rec = image_.empty() ? record_ : static_cast<const void*>(image_.data());
  RecordId id = image_.empty() ? 0 : imageId_;
  std::vector<Value> values;
  for (int fi : keyFields_[key.number - 1]) values.push_back(fieldValue(layout_.fields[fi], rec));
  return positionText(key.number, id, values);
}

bool KeyedFile::standsOn(Key key, std::string_view position) const {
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
    sqlite3_stmt* s = stmt("get", [&] { return recordSql(schema(), name_, layout_); });
    if (!s) return false;
    ResetOnExit done(s);
    sqlite3_bind_int64(s, 1, pp.id);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_RECORD_NOT_FOUND);
    for (int fi : fields) c.values.push_back(columnValue(layout_.fields[fi], s, fi + 1));
  }
  *cursor_ = std::move(c);
  return true;
}

bool KeyedFile::reget(Key key, std::string_view position) {
  clearError();
  if (!ensureOpen() || !checkKey(key)) return false;
  const int k = key.number - 1;
  Position pp;
  if (!parsePosition(position, keyKinds(layout_, keyFields_[k]), pp) || pp.key != key.number)
    return fail(ERR_RECORD_NOT_FOUND);
  if (!pp.withValues) return get(pp.id);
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
  readRow(s);
  return true;
}

bool KeyedFile::get(RecordId id) {
  clearError();
  if (!ensureOpen()) return false;
  sqlite3_stmt* s = stmt("get", [&] { return recordSql(schema(), name_, layout_); });
  if (!s) return false;
  ResetOnExit done(s);
  sqlite3_bind_int64(s, 1, id);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return failStep(db(), rc, ERR_RECORD_NOT_FOUND);
  readRow(s);
  return true;
}

}  // namespace files
