// A keyed file's life on the server: its table and indexes built, checked
// against the declaration at every open, rebuilt on request; opened, closed,
// removed. keyed_server.h describes the tables.
#include "platform/files/keyed_server.h"

#include <cstdlib>
#include <cstring>

namespace files {

using namespace detail;

// ---- SQL text ------------------------------------------------------------------

std::string server::keyExpr(const KeyDef& kd, const rt::Field& f) {
  std::string c = quoteId(columnName(f));
  if (kd.noCase && f.type == rt::FieldType::String) return "lower(" + c + ")";
  return c;
}

const char* server::columnType(rt::FieldType t) {
  if (t == rt::FieldType::String) return "text";
  if (t == rt::FieldType::Real) return "double precision";
  return "bigint";
}

std::string server::keyParam(const KeyDef& kd, const rt::Field& f, int n) {
  std::string p = "$" + std::to_string(n) + "::";
  if (f.type != rt::FieldType::String) return p + columnType(f.type);
  p += "text COLLATE \"C\"";
  return kd.noCase ? "lower(" + p + ")" : p;
}

namespace {

// Where the UTF-8 text `s` stops being valid UTF-8 (s.size() when it never does).
std::size_t validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return i;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    i += n;
  }
  return i;
}

std::string textParam(std::string_view s) {
  s = s.substr(0, s.find('\0'));
  std::size_t good = validUtf8(s);
  if (good == s.size()) return std::string(s);
  return std::string(s.substr(0, good)) + "\xF4\x8F\xBF\xBF";  // U+10FFFF
}

std::string realParam(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

}  // namespace

std::string server::param(const Value& v) {
  switch (v.kind) {
    case Value::Int: return std::to_string(v.i);
    case Value::Real: return realParam(v.d);
    case Value::Text: return textParam(v.s);
  }
  return "";
}

std::string server::param(const rt::Field& f, const void* rec) {
  if (f.type == rt::FieldType::String) {
    std::string_view t(static_cast<const char*>(rec) + f.offset, f.size);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return textParam(t);
  }
  if (f.type == rt::FieldType::Real) return realParam(rt::fieldReal(f, rec));
  return std::to_string(rt::fieldNumber(f, rec));
}

// ---- statements and rows ---------------------------------------------------------

server::Result ServerFile::run(const std::string& id,
                               const std::vector<std::string>& params,
                               const std::function<std::string()>& makeSql) {
  auto& cache = sql;
  auto it = cache.find(id);
  if (it == cache.end()) it = cache.emplace(id, makeSql()).first;
  return server::run(it->second, params);
}

// A row of a result (columns: "_RECNO", then the fields) into the buffer.
bool ServerFile::readRow(const PGresult* r, int row) {
  // Every number is checked before the buffer is touched: a refused row
  // leaves the record and the cursor as they were.
  const RecordId id = std::strtoll(PQgetvalue(r, row, 0), nullptr, 10);
  for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
    const rt::Field& fd = layout_.fields[i];
    if (fd.type == rt::FieldType::String || fd.type == rt::FieldType::Real) continue;
    if (!fitsOrFail(name_, id, fd, std::strtoll(PQgetvalue(r, row, static_cast<int>(i) + 1), nullptr, 10)))
      return false;
  }
  current_ = id;
  for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
    const rt::Field& fd = layout_.fields[i];
    int col = static_cast<int>(i) + 1;
    const char* v = PQgetvalue(r, row, col);
    if (fd.type == rt::FieldType::String)
      rt::setString(static_cast<char*>(record_) + fd.offset, fd.size,
                    std::string_view(v, static_cast<std::size_t>(PQgetlength(r, row, col))));
    else if (fd.type == rt::FieldType::Real)
      rt::setFieldReal(fd, record_, std::strtod(v, nullptr));
    else
      rt::setFieldNumber(fd, record_, std::strtoll(v, nullptr, 10));
  }
  keepImage();
  imageInStep = held;
  return true;
}

// ---- the table and its indexes -----------------------------------------------------

namespace {

// Runs `work` in a transaction of its own (schema changes): committed when it
// succeeds, rolled back with its error kept when it fails.
template <class Work>
bool ownTransaction(Work work) {
  if (!server::exec("BEGIN")) return false;
  if (work() && server::exec("COMMIT")) return true;
  KeepError keep;
  server::exec("ROLLBACK");
  return false;
}

std::string tableOf(const KeyedFile& f) { return quoteId(f.name()); }

// The trigger that tells listeners of every change to the table, and its
// function, one for the schema.
constexpr const char* kNotifyFunction =
    "CREATE OR REPLACE FUNCTION vantor_file_changed() RETURNS trigger LANGUAGE plpgsql AS $$ "
    "BEGIN PERFORM pg_notify('vantor_' || md5(TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME), ''); "
    "RETURN NULL; END $$";

std::string triggerOf(const KeyedFile& f) { return f.name() + "_CHANGED"; }

bool buildTrigger(const KeyedFile& f) {
  return server::exec(kNotifyFunction) &&
         server::exec("DROP TRIGGER IF EXISTS " + quoteId(triggerOf(f)) + " ON " + tableOf(f)) &&
         server::exec("CREATE TRIGGER " + quoteId(triggerOf(f)) + " AFTER INSERT OR UPDATE OR DELETE "
                      "OR TRUNCATE ON " + tableOf(f) +
                      " FOR EACH STATEMENT EXECUTE FUNCTION vantor_file_changed()");
}

// "(NO, lower(NAME), _RECNO)": an index's columns as the server prints them,
// with the quotes left out (it quotes only the names that need it).
std::string unquoted(std::string s) {
  std::erase(s, '"');
  return s;
}

}  // namespace

bool ServerFile::chosen(bool picked) { return !picked && !server::connectionString().empty(); }

// The key's index: its components as compared, then "_RECNO" where equal
// keys may repeat. `filledOnly`: the uniqueness of a key whose blank values
// repeat, over the components alone.
std::string ServerFile::indexColumns(const KeyDef& kd, const std::vector<int>& fields,
                                     bool filledOnly) const {
  std::string cols;
  for (int fi : fields) cols += (cols.empty() ? "" : ", ") + server::keyExpr(kd, file_.layout().fields[fi]);
  if (!kd.distinct() && !filledOnly) cols += ", " + quoteId(kRecno);
  return cols;
}

// One index of key k: the one over every record, or (`filledOnly`) the
// unique one over the records with a value of a key whose blanks repeat.
bool ServerFile::buildIndex(int k, bool filledOnly) {
  const KeyDef& kd = keys_[k];
  std::string name = filledOnly ? uniqueIndexName(kd) : indexName(kd);
  std::string sql = std::string("CREATE ") + (kd.distinct() || filledOnly ? "UNIQUE " : "") + "INDEX " +
                    quoteId(name) + " ON " + tableOf(file_) + " (" + indexColumns(kd, keyFields_[k], filledOnly) +
                    ")";
  if (filledOnly) {
    std::string w;
    for (int fi : keyFields_[k]) {
      const rt::Field& fd = file_.layout().fields[fi];
      w += (w.empty() ? "" : " OR ") + quoteId(columnName(fd)) + (fd.type == rt::FieldType::String ? " <> ''" : " <> 0");
    }
    sql += " WHERE " + w;
  }
  if (server::exec(sql)) return true;
  // The records already break the unique key being built.
  if (gError.code == ERR_DUPLICATE) gError.key = kd.label.empty() ? kd.name : kd.label;
  return false;
}

bool ServerFile::buildIndexes() {
  for (int k = 0; k < file_.keyCount(); ++k) {
    const KeyDef& kd = keys_[k];
    if (!buildIndex(k, false)) return false;
    if (kd.unique && kd.blanksRepeat && !buildIndex(k, true)) return false;
  }
  return true;
}

// A table made while a key whose blank values now repeat still counted them
// holds that key as one unique index: it becomes the key's two indexes, and
// every record stays. Done once, with the table locked against other
// writers, by whichever user opens it first.
bool ServerFile::upgradeKeys() {
  auto oldKeys = [&](std::vector<int>& keys) {
    keys.clear();
    server::Result r = server::run(
        "SELECT c.relname, i.indisunique FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
        "WHERE i.indrelid = to_regclass($1::text)",
        {tableOf(file_)});
    if (!r) return false;
    auto form = [&](const std::string& name, bool& unique) {
      for (int row = 0; row < PQntuples(r.get()); ++row)
        if (PQgetvalue(r.get(), row, 0) == name) {
          unique = PQgetvalue(r.get(), row, 1)[0] == 't';
          return true;
        }
      return false;
    };
    for (int k = 0; k < file_.keyCount(); ++k) {
      const KeyDef& kd = keys_[k];
      bool unique = false, ignored = false;
      if (kd.unique && kd.blanksRepeat && form(indexName(kd), unique) && unique &&
          !form(uniqueIndexName(kd), ignored))
        keys.push_back(k);
    }
    return true;
  };
  std::vector<int> keys;
  if (!oldKeys(keys)) return false;
  if (keys.empty()) return true;
  return ownTransaction([&] {
    if (!server::exec("LOCK TABLE " + tableOf(file_) + " IN SHARE ROW EXCLUSIVE MODE") || !oldKeys(keys)) return false;
    for (int k : keys)
      if (!server::exec("DROP INDEX " + quoteId(indexName(keys_[k]))) || !buildIndex(k, false) ||
          !buildIndex(k, true))
        return false;
    return true;
  });
}

bool ServerFile::exists() {
  server::Result r = server::run("SELECT to_regclass($1::text) IS NOT NULL", {tableOf(file_)});
  return r && PQgetvalue(r.get(), 0, 0)[0] == 't';
}

// The name's look-up that exists() makes is cached by the session, and a
// wait for a lock does not refresh it: after one, a table that another user
// committed meanwhile is found by reading the catalog as it is now (which
// also refreshes the cache for the look-up beside it).
bool ServerFile::existsNow() {
  server::Result r = server::run(
      "SELECT EXISTS (SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE n.nspname = current_schema() AND c.relname = $2::text) OR to_regclass($1::text) IS NOT NULL",
      {tableOf(file_), file_.name()});
  return r && PQgetvalue(r.get(), 0, 0)[0] == 't';
}

// The table's columns: "_RECNO" bigint as its identity and primary key, then
// one per field, in order, of the field's type, texts compared bytewise.
// Sets 47 or 90.
bool ServerFile::validateTable() {
  server::Result r = server::run(
      "SELECT a.attname, format_type(a.atttypid, a.atttypmod), coalesce(c.collname, ''), "
      "a.attidentity, a.attnotnull, coalesce(i.indisprimary, false) "
      "FROM pg_attribute a LEFT JOIN pg_collation c ON c.oid = a.attcollation "
      "LEFT JOIN pg_index i ON i.indrelid = a.attrelid AND i.indisprimary "
      "AND i.indnatts = 1 AND i.indkey[0] = a.attnum "
      "WHERE a.attrelid = to_regclass($1::text) AND a.attnum > 0 AND NOT a.attisdropped "
      "ORDER BY a.attnum",
      {tableOf(file_)});
  if (!r) return false;
  const PGresult* res = r.get();
  const auto& fields = file_.layout().fields;
  if (PQntuples(res) != static_cast<int>(fields.size()) + 1) return fail(ERR_INVALID_FILE);
  auto col = [&](int row, int c) { return std::string(PQgetvalue(res, row, c)); };
  if (!iequal(col(0, 0), kRecno) || col(0, 1) != "bigint" || col(0, 5) != "t")
    return fail(ERR_INVALID_FILE);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    bool text = fields[i].type == rt::FieldType::String;
    if (col(row, 0) != columnName(fields[i]) || col(row, 1) != server::columnType(fields[i].type) ||
        (text && col(row, 2) != "C") || col(row, 4) != "t")
      return fail(ERR_INVALID_FILE);
  }
  return true;
}

// Each key's index: present and usable, unique as declared, over the
// declared components and no other rows left out. Sets 46 or 90.
bool ServerFile::validateIndexes() {
  server::Result r = server::run(
      "SELECT c.relname, i.indisunique, i.indisvalid AND i.indisready, i.indpred IS NULL, "
      "pg_get_indexdef(i.indexrelid) FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
      "WHERE i.indrelid = to_regclass($1::text)",
      {tableOf(file_)});
  if (!r) return false;
  const PGresult* res = r.get();
  // An index over the columns: over every record, or (`filledOnly`) the
  // unique one over the records with a value.
  auto valid = [&](int k, bool filledOnly) {
    const KeyDef& kd = file_.keyDef(k + 1);
    std::string name = filledOnly ? uniqueIndexName(kd) : indexName(kd);
    std::string want = "USING btree (" + unquoted(indexColumns(kd, keyFields_[k], filledOnly)) + ")";
    bool good = false;
    for (int row = 0; row < PQntuples(res); ++row) {
      if (PQgetvalue(res, row, 0) != name) continue;
      std::string def = unquoted(PQgetvalue(res, row, 4));
      bool unique = PQgetvalue(res, row, 1)[0] == 't';
      bool whole = PQgetvalue(res, row, 3)[0] == 't';
      std::size_t at = filledOnly ? def.find(want + " WHERE ") : def.size() - std::min(def.size(), want.size());
      good = unique == (kd.distinct() || filledOnly) && PQgetvalue(res, row, 2)[0] == 't' && whole != filledOnly &&
             at != std::string::npos && def.compare(at, want.size(), want) == 0;
    }
    return good;
  };
  for (int k = 0; k < file_.keyCount(); ++k) {
    const KeyDef& kd = file_.keyDef(k + 1);
    if (!valid(k, false)) return fail(ERR_INVALID_KEY);
    if (kd.unique && kd.blanksRepeat && !valid(k, true)) return fail(ERR_INVALID_KEY);
  }
  return true;
}

// The table's change trigger, present and enabled. Sets 46 or 90.
bool ServerFile::validateTrigger() {
  server::Result r = server::run(
      "SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass($1::text) AND tgname = $2::text "
      "AND tgenabled <> 'D'",
      {tableOf(file_), triggerOf(file_)});
  if (!r) return false;
  return PQgetvalue(r.get(), 0, 0) == std::string("1") ? true : fail(ERR_INVALID_KEY);
}

bool ServerFile::validate() {
  return validateTable() && validateIndexes() && validateTrigger();
}

// ---- the store --------------------------------------------------------------------

namespace {

class ServerStore final : public Store {
 public:
  bool takes(bool picked) const override { return ServerFile::chosen(picked); }
  std::unique_ptr<StoreFile> file(KeyedFile& f) override { return std::make_unique<ServerFile>(f); }
  std::string where() const override { return server::describe(); }
  bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                      KeyedFile*& found) override {
    return ServerFile::createTogether(files, fill, found);
  }
  bool begin(const std::vector<KeyedFile*>& files, int waitMs) override { return ServerFile::begin(files, waitMs); }
  bool commit() override { return ServerFile::commit(); }
  bool rollback() override { return ServerFile::rollback(); }
  bool inTransaction() const override { return ServerFile::inTransaction(); }
  void endAllReads() override { ServerFile::endAllSteps(); }
  void stopTelling(int id) override { server::stopTelling(id); }
};

}  // namespace

Store& serverStore() {
  static ServerStore store;
  return store;
}

ServerFile::ServerFile(KeyedFile& f) : StoreFile(serverStore(), f), table(tableOf(f)) {}

// At exit: the step ends, nothing else.
ServerFile::~ServerFile() { endReads(); }

// ---- open, create, close, remove, rebuild ----------------------------------------

bool ServerFile::open() {
  clearError();
  if (!validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  bool ok = exists() ? upgradeKeys() && validate() : (gError.code == 0 ? fail(ERR_NOT_FOUND) : false);
  server::Result heard;
  if (ok)
    heard = server::run("SELECT 'vantor_' || md5(n.nspname || '.' || c.relname) FROM pg_class c "
                          "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.oid = to_regclass($1::text)",
                          {tableOf(file_)});
  if (!ok || !heard || PQntuples(heard.get()) != 1) return false;
  channel = PQgetvalue(heard.get(), 0, 0);
  server::listen(channel);
  removeGoneReservations();
  return true;
}

bool ServerFile::create() {
  clearError();
  if (!validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  if (inTransaction()) return fail(ERR_TRANSACTION);
  endAllReads();
  return ownTransaction([&] {
    // Two users creating at once: the second waits here, then finds the
    // table. (One lock for the schema: its tables share the trigger's
    // function.)
    if (!server::run(server::kCreationLock, {})) return false;
    if (existsNow()) return true;  // never rebuild a user's table
    if (gError.code != 0) return false;
    return buildTable();
  });
}

bool ServerFile::buildTable() {
  std::string sql = "CREATE TABLE " + tableOf(file_) + " (" + quoteId(kRecno) +
                    " bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  for (const rt::Field& fd : layout_.fields) {
    sql += ", " + quoteId(columnName(fd)) + " " + server::columnType(fd.type);
    if (fd.type == rt::FieldType::String) sql += " COLLATE \"C\"";
    sql += " NOT NULL";
  }
  return server::exec(sql + ")") && buildIndexes() && buildTrigger(file_);
}

bool ServerFile::rebuildKeys() {
  clearError();
  if (inTransaction()) return fail(ERR_TRANSACTION);
  if (!validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  endAllReads();
  return ownTransaction([&] {
    if (!exists()) return gError.code == 0 ? fail(ERR_NOT_FOUND) : false;
    if (!server::run(server::kCreationLock, {})) return false;
    for (const KeyDef& kd : keys_)
      if (!server::exec("DROP INDEX IF EXISTS " + quoteId(indexName(kd))) ||
          !server::exec("DROP INDEX IF EXISTS " + quoteId(uniqueIndexName(kd))))
        return false;
    return buildIndexes() && buildTrigger(file_);
  });
}

void ServerFile::close() {
  // A file cannot leave in the middle of a transaction.
  if (inTransaction()) rollback();
  endReads();
  server::unlisten(channel);
}

bool ServerFile::salvage(KeyedFile::Salvaged& out) {
  out = KeyedFile::Salvaged{};
  clearError();
  return fail(ERR_DAMAGED);  // a server keeps its own tables whole
}

bool ServerFile::remove() {
  clearError();
  if (!validFileName(name_)) return fail(ERR_ACCESS_DENIED);
  if (inTransaction()) return fail(ERR_TRANSACTION);
  endAllReads();
  return ownTransaction([&] {
    if (!exists()) return gError.code == 0 ? fail(ERR_NOT_FOUND) : false;
    return server::exec("DROP TABLE " + tableOf(file_));
  });
}

}  // namespace files
