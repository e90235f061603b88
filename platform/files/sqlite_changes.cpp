// Changes to a SQLite file's records (add, put, erase) and counting them.
#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

// Error 40 names the key whose index refused the record: SQLite's message
// lists the index's columns ("UNIQUE constraint failed: RECIPE.NAME").
std::string clashingKey(const std::string& msg, const std::string& table,
                        const std::vector<KeyDef>& keys,
                        const std::vector<std::vector<int>>& fields, const rt::Layout& layout) {
  // Cuts the column list out of the message: "UNIQUE constraint failed: RECIPE.NAME" leaves
  // "RECIPE.NAME". A message without ": " leaves an empty list.
  auto colon = msg.find(": ");
  std::string cols = colon == std::string::npos ? "" : msg.substr(colon + 2);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!keys[k].unique) continue;
    // Rebuilds the list as SQLite spells it, in the key's field order: fields A and B of table T
    // give "T.A, T.B".
    std::string expect;
    for (int fi : fields[k])
      expect += (expect.empty() ? "" : ", ") + table + "." + columnName(layout.fields[fi]);
    if (iequal(expect, cols)) return keys[k].label.empty() ? keys[k].name : keys[k].label;
  }
  // No list matched, so the first unique key is named; with no unique key the answer is "".
  for (const KeyDef& kd : keys)
    if (kd.unique) return kd.label.empty() ? kd.name : kd.label;
  return "";
}

}  // namespace

// The failure of an INSERT or UPDATE: 40 naming the clashing key, or 90.
bool SqliteFile::failWrite(int rc) {
  // The low byte is the primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19, SQLITE_CONSTRAINT.
  if ((rc & 0xFF) != SQLITE_CONSTRAINT) return failSqlite(db(), rc);
  // Copied at once, because SQLite may overwrite its message buffer on the next call on this
  // connection.
  std::string msg = sqlite3_errmsg(db());
  return failDuplicate(rc, msg, clashingKey(msg, name_, keys_, keyFields_, layout_));
}

bool SqliteFile::add() {
  const std::size_t n = layout_.fields.size();
  sqlite3_stmt* s = stmt("insert", [&] {
    std::string cols, vals;
    // Two fields A and B give columns A, B and values ?1, ?2, the order bindRecord must follow
    // from parameter 1.
    for (std::size_t i = 0; i < n; ++i) {
      cols += (i ? ", " : "") + quoteId(columnName(layout_.fields[i]));
      vals += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + quoteId(schema()) + "." + quoteId(name_) + " (" + cols +
           ") VALUES (" + vals + ")";
  });
  if (!s) return false;
  bindRecord(s, 1);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return failWrite(rc);
  // SQLite's number for the new row becomes current_, which put() and erase() look for in their
  // WHERE.
  current_ = sqlite3_last_insert_rowid(db());
  keepImage();
  cursor_->mode = Cursor::OnRecord;
  cursor_->id = current_;
  takeKeyValues();
  ++version_;
  return true;
}

// Rewrites the row numbered current_ with every field of the layout; with three fields the record
// number is parameter ?4.
bool SqliteFile::put() {
  const std::size_t n = layout_.fields.size();
  sqlite3_stmt* s = stmt("update", [&] {
    std::string set;
    for (std::size_t i = 0; i < n; ++i)
      set += (i ? ", " : "") + quoteId(columnName(layout_.fields[i])) + " = ?" +
             std::to_string(i + 1);
    return "UPDATE " + quoteId(schema()) + "." + quoteId(name_) + " SET " + set + " WHERE " +
           quoteId(kRecno) + " = ?" + std::to_string(n + 1);
  });
  if (!s) return false;
  bindRecord(s, 1);
  sqlite3_bind_int64(s, static_cast<int>(n) + 1, current_);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return failWrite(rc);
  // An UPDATE that matches no row still ends in SQLITE_DONE. The count must be read before
  // endReservation(), whose own DELETE would replace it.
  if (sqlite3_changes(db()) == 0) return fail(ERR_NO_RECORD);
  endReservation(current_);
  keepImage();
  // A cursor standing on another record keeps its key values.
  if (cursor_->mode == Cursor::OnRecord && cursor_->id == current_) takeKeyValues();
  ++version_;
  return true;
}

bool SqliteFile::erase() {
  sqlite3_stmt* s = stmt("delete", [&] {
    return "DELETE FROM " + quoteId(schema()) + "." + quoteId(name_) + " WHERE " +
           quoteId(kRecno) + " = ?1";
  });
  if (!s) return false;
  sqlite3_bind_int64(s, 1, current_);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) return failSqlite(db(), rc);
  // Read before endReservation() here too, for the same reason as in put().
  if (sqlite3_changes(db()) == 0) return fail(ERR_NO_RECORD);
  endReservation(current_);
  current_ = 0;  // the cursor still stands where the record was
  ++version_;
  return true;
}

long SqliteFile::records() {
  sqlite3_stmt* s = stmt("count", [&] {
    return "SELECT count(*) FROM " + quoteId(schema()) + "." + quoteId(name_);
  });
  if (!s) return 0;
  // The reset waits until return, since the column can be read only while the statement stands on
  // its row.
  ResetOnExit done(s);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW) return failSqlite(db(), rc), 0;
  return static_cast<long>(sqlite3_column_int64(s, 0));
}

// Fetches at most one row instead of counting them all; a failure also answers true.
bool SqliteFile::empty() {
  sqlite3_stmt* s = stmt("any", [&] {
    return "SELECT 1 FROM " + quoteId(schema()) + "." + quoteId(name_) + " LIMIT 1";
  });
  if (!s) return true;
  ResetOnExit done(s);
  int rc = sqlite3_step(s);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) failSqlite(db(), rc);
  return rc != SQLITE_ROW;
}

}  // namespace files
