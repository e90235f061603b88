// The table and its indexes: built when a file is created, checked against
// the declaration at every open, rebuilt on request.
#include <algorithm>
#include <system_error>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

// The key's fields, in the order of its components.
std::vector<const rt::Field*> keyFieldsOf(const rt::Layout& layout, const std::vector<int>& idx) {
  std::vector<const rt::Field*> fields;
  for (int fi : idx) fields.push_back(&layout.fields[fi]);
  return fields;
}

// The records of a key whose blank values repeat that hold a value.
std::string filledRecords(const std::vector<const rt::Field*>& fields) {
  std::string w;
  for (const rt::Field* f : fields)
    w += (w.empty() ? "" : " OR ") + quoteId(columnName(*f)) + (f->type == rt::FieldType::String ? " <> ''" : " <> 0");
  return w;
}

// An index of a key: over every record (unique when the key is distinct),
// or, with `filledOnly`, the unique index over the records with a value.
bool createIndex(sqlite3* d, const std::string& table, const std::string& idx, const KeyDef& kd,
                 const std::vector<const rt::Field*>& fields, bool filledOnly = false) {
  std::string cols;
  for (const rt::Field* f : fields) cols += (cols.empty() ? "" : ", ") + keyColumn(kd, *f);
  std::string sql = std::string("CREATE ") + (kd.distinct() || filledOnly ? "UNIQUE " : "") + "INDEX " +
                    quoteId(idx) + " ON " + table + " (" + cols + ")";
  if (filledOnly) sql += " WHERE " + filledRecords(fields);
  char* msg = nullptr;
  int rc = sqlite3_exec(d, sql.c_str(), nullptr, nullptr, &msg);
  if (msg) sqlite3_free(msg);
  if (rc == SQLITE_OK) return true;
  // The records already break the unique key being built.
  if ((rc & 0xFF) == SQLITE_CONSTRAINT)
    return failDuplicate(sqlite3_extended_errcode(d), sqlite3_errmsg(d),
                         kd.label.empty() ? kd.name : kd.label);
  return failSqlite(d, rc);
}

// The table's columns: _RECNO as its primary key, then one per field, in
// order and of the field's type. Sets 47 or 90.
bool validateTable(sqlite3* d, const std::string& sch, const std::string& name,
                   const rt::Layout& layout) {
  Once q(d, "PRAGMA " + sch + ".table_info(" + quoteId(name) + ")");
  if (!q.ok()) return failNotOurs(d);
  std::size_t n = 0;
  bool match = true;
  int rc;
  while ((rc = q.step()) == SQLITE_ROW) {
    std::string col = q.text(1), type = q.text(2);
    int pk = sqlite3_column_int(q.s, 5);
    if (n == 0) {
      match = match && iequal(col, kRecno) && iequal(type, "INTEGER") && pk == 1;
    } else if (n <= layout.fields.size()) {
      const rt::Field& f = layout.fields[n - 1];
      match = match && iequal(col, columnName(f)) && iequal(type, sqlType(f.type)) && pk == 0;
    } else {
      match = false;
    }
    ++n;
  }
  if (rc != SQLITE_DONE) return failNotOurs(d);
  if (!match || n != layout.fields.size() + 1) return fail(ERR_INVALID_FILE);
  return true;
}

// How an index of a table stands: whether it is there, unique, partial.
struct IndexForm {
  bool found = false, unique = false, partial = false;
};
bool indexForm(sqlite3* d, const std::string& sch, const std::string& name, const std::string& idx,
               IndexForm& form) {
  Once q(d, "PRAGMA " + sch + ".index_list(" + quoteId(name) + ")");
  if (!q.ok()) return failSqlite(d, q.rc);
  form = IndexForm{};
  while (q.step() == SQLITE_ROW) {
    if (!iequal(q.text(1), idx)) continue;
    form = {true, sqlite3_column_int(q.s, 2) != 0, sqlite3_column_int(q.s, 4) != 0};
  }
  return true;
}

// A key's index: present, unique and partial as declared, same columns and
// collation. Sets 46 or 90.
bool validateIndex(sqlite3* d, const std::string& sch, const std::string& name,
                   const std::string& idx, const KeyDef& kd,
                   const std::vector<const rt::Field*>& fields, bool filledOnly = false) {
  IndexForm form;
  if (!indexForm(d, sch, name, idx, form)) return false;
  bool found = form.found;
  bool good = form.unique == (kd.distinct() || filledOnly) && form.partial == filledOnly;
  if (found && good) {
    Once q(d, "PRAGMA " + sch + ".index_xinfo(" + quoteId(idx) + ")");
    if (!q.ok()) return failSqlite(d, q.rc);
    std::size_t n = 0;
    while (q.step() == SQLITE_ROW) {
      if (sqlite3_column_int(q.s, 5) == 0) continue;  // the rowid part
      if (n >= fields.size()) {
        good = false;
        break;
      }
      const rt::Field& f = *fields[n];
      bool nocase = kd.noCase && f.type == rt::FieldType::String;
      good = good && iequal(q.text(2), columnName(f)) && sqlite3_column_int(q.s, 3) == 0 &&
             iequal(q.text(4), nocase ? "NOCASE" : "BINARY");
      ++n;
    }
    good = good && n == fields.size();
  }
  if (!found || !good) return fail(ERR_INVALID_KEY);
  return true;
}

}  // namespace

bool detail::useRollbackJournal(sqlite3* d) {
  std::string mode;
  {
    Once q(d, "PRAGMA journal_mode");
    if (!q.ok()) return failSqlite(d, q.rc);
    int rc = q.step();
    if (rc != SQLITE_ROW) return failSqlite(d, rc);
    mode = upper(q.text(0));
  }
  if (mode == "DELETE" || mode == "TRUNCATE" || mode == "PERSIST") return true;
  return exec(d, "PRAGMA journal_mode=DELETE");
}

bool SqliteFile::buildSchema(sqlite3* d, bool tableToo) {
  std::string table = quoteId(name_);
  if (tableToo) {
    std::string sql = "CREATE TABLE " + table + " (" + quoteId(kRecno) +
                      " INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const rt::Field& f : layout_.fields)
      sql += ", " + quoteId(columnName(f)) + " " + sqlType(f.type) + " NOT NULL";
    sql += ")";
    if (!exec(d, sql)) return false;
  }
  for (int k = 0; k < keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    auto fields = keyFieldsOf(layout_, keyFields_[k]);
    if (!createIndex(d, table, indexName(kd), kd, fields)) return false;
    if (kd.unique && kd.blanksRepeat && !createIndex(d, table, uniqueIndexName(kd), kd, fields, true))
      return false;
  }
  return true;
}

// A file made while a key whose blank values now repeat still counted them
// holds that key as one unique index over every record: it becomes the key's
// two indexes, and every record stays. Done once, under the write lock, by
// whichever user opens the file first.
bool SqliteFile::upgradeKeys(sqlite3* d) {
  auto oldForm = [&](const KeyDef& kd, bool& old) {
    old = false;
    if (!kd.unique || !kd.blanksRepeat) return true;
    IndexForm order, filled;
    if (!indexForm(d, "main", name_, indexName(kd), order) ||
        !indexForm(d, "main", name_, uniqueIndexName(kd), filled))
      return false;
    old = order.found && order.unique && !order.partial && !filled.found;
    return true;
  };
  bool any = false;
  for (const KeyDef& kd : keys_) {
    bool old = false;
    if (!oldForm(kd, old)) return false;
    any = any || old;
  }
  if (!any) return true;
  if (!exec(d, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  const std::string table = quoteId(name_);
  for (int k = 0; ok && k < keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    bool old = false;
    ok = oldForm(kd, old);  // again, now that no other user can change it
    if (!ok || !old) continue;
    auto fields = keyFieldsOf(layout_, keyFields_[k]);
    ok = exec(d, "DROP INDEX " + quoteId(indexName(kd))) && createIndex(d, table, indexName(kd), kd, fields) &&
         createIndex(d, table, uniqueIndexName(kd), kd, fields, true);
  }
  ok = ok && exec(d, "COMMIT");
  if (!ok) {
    KeepError keep;
    sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ok;
}

// Checks that the database holds our table and our indexes. Sets 47, 46 or 90.
bool SqliteFile::validate(sqlite3* d, const std::string& schemaName) {
  const std::string sch = quoteId(schemaName);
  if (!validateTable(d, sch, name_, layout_)) return false;
  for (int k = 0; k < keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    auto fields = keyFieldsOf(layout_, keyFields_[k]);
    if (!validateIndex(d, sch, name_, indexName(kd), kd, fields)) return false;
    if (kd.unique && kd.blanksRepeat && !validateIndex(d, sch, name_, uniqueIndexName(kd), kd, fields, true))
      return false;
  }
  // The contents are checked where damage shows (sqlite_damage.cpp).
  return true;
}

bool SqliteFile::rebuildKeys() {
  clearError();
  if (txnConn_) return fail(ERR_TRANSACTION);
  endAllReads();
  sqlite3* d = nullptr;
  bool own = false;
  if (conn_) {
    d = conn_;
  } else {
    if (explicitPath_.empty() && !validFileName(name_)) return fail(ERR_ACCESS_DENIED);
    std::error_code ec;
    if (!std::filesystem::exists(path(), ec)) return fail(ERR_NOT_FOUND);
    if (!openDb(path(), SQLITE_OPEN_READWRITE, &d)) return false;
    own = true;
  }
  bool ok = useRollbackJournal(d) && exec(d, "BEGIN IMMEDIATE");
  if (ok) {
    // The table must be ours before its indexes are rebuilt.
    {
      Once q(d, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?1");
      sqlite3_bind_text(q.s, 1, name_.c_str(), -1, SQLITE_TRANSIENT);
      if (q.step() != SQLITE_ROW || sqlite3_column_int(q.s, 0) == 0) ok = fail(ERR_INVALID_FILE);
    }
    for (const KeyDef& kd : keys_) {
      if (!ok) break;
      ok = exec(d, "DROP INDEX IF EXISTS " + quoteId(indexName(kd))) &&
           exec(d, "DROP INDEX IF EXISTS " + quoteId(uniqueIndexName(kd)));
    }
    ok = ok && buildSchema(d, false) && exec(d, "COMMIT");
    if (ok) forgetDamage(path());
    if (!ok) {
      KeepError keep;
      sqlite3_exec(d, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }
  if (own) {
    sqlite3_close_v2(d);
  } else {
    finalizeStatements(false);
  }
  return ok;
}

}  // namespace files
