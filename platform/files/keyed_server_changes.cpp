// Changing a keyed file on the server (add, put, erase), counting its
// records, and transactions over several files.
//
//   no transaction -> active          [begin: BEGIN, the tables locked]
//   active -> no transaction          [commit, rollback; close of a file]
//   active -> lost                    [the connection broke: the server has
//                                      rolled back; every operation fails
//                                      until rollback, so nothing runs
//                                      outside the transaction meant for it]
#include <algorithm>
#include <functional>
#include <map>

#include "platform/files/keyed_server.h"

namespace files {

using namespace detail;

namespace {

struct Txn {
  bool active = false;
  std::vector<KeyedFile*> files;
};
Txn gTxn;

// Error 40 names the key whose index refused the record.
bool keyOfIndex(const KeyedFile& f) {
  if (gError.code != ERR_DUPLICATE) return false;
  for (int k = 1; k <= f.keyCount(); ++k) {
    const KeyDef& kd = f.keyDef(k);
    std::string index = f.name() + "_" + kd.name.substr(kd.name.rfind(':') + 1);
    if (iequal(gError.key, index) || iequal(gError.key, index + "_UNIQUE"))
      gError.key = kd.label.empty() ? kd.name : kd.label;
  }
  return false;
}

}  // namespace

// Unique key k clashes: another record than the one whose number is
// parameter `self` holds the values of the key's components, the values
// parameter paramOf(field) gives. The unique index of a key whose blanks
// repeat holds the records with a value only.
std::string ServerFile::clashSql(int k, const std::function<int(int)>& paramOf, int self) const {
  const KeyDef& kd = keys_[k];
  std::string w = quoteId(kRecno) + " <> $" + std::to_string(self) + "::bigint";
  std::string filled;
  for (int fi : keyFields_[k]) {
    const rt::Field& fd = layout_.fields[fi];
    const int n = paramOf(fi);
    w += " AND " + server::keyExpr(kd, fd) + " = " + server::keyParam(kd, fd, n);
    std::string value = "$" + std::to_string(n) + "::" + server::columnType(fd.type);
    filled += (filled.empty() ? "" : " OR ") + value + (fd.type == rt::FieldType::String ? " <> ''" : " <> 0");
  }
  std::string one = "EXISTS (SELECT 1 FROM " + table + " WHERE " + w + ")";
  return kd.blanksRepeat ? "((" + filled + ") AND " + one + ")" : one;
}

// Whether the buffer's record would break a unique key of the table: asked
// instead of letting the server refuse the record, as the server logs every
// refused statement as an ERROR. False with error 40, as the index's refusal
// reads ("duplicate key value violates unique constraint ..."), on the first
// clashing key in the order of the keys; false with the server's error when
// the look itself fails. `self`: the record the check leaves out (0: none).
bool ServerFile::noClash(RecordId self) {
  std::vector<int> checked;
  for (int k = 0; k < keyCount(); ++k)
    if (keys_[k].unique) checked.push_back(k);
  if (checked.empty()) return true;
  // $1 the record left out, then the key components' values, key by key.
  std::vector<std::string> params{std::to_string(self)};
  for (int k : checked)
    for (int fi : keyFields_[k]) params.push_back(server::param(layout_.fields[fi], record_));
  server::Result r = run("clash", params, [&] {
    std::string sql;
    int n = 1;
    for (int k : checked) {
      std::map<int, int> at;
      for (int fi : keyFields_[k]) at[fi] = ++n;
      sql += (sql.empty() ? "SELECT " : ", ") + clashSql(k, [&](int fi) { return at[fi]; }, 1);
    }
    return sql;
  });
  if (!r) return false;
  for (std::size_t i = 0; i < checked.size(); ++i) {
    if (PQgetvalue(r.get(), 0, static_cast<int>(i))[0] != 't') continue;
    const KeyDef& kd = keys_[checked[i]];
    std::string index = kd.blanksRepeat ? uniqueIndexName(kd) : indexName(kd);
    failDuplicate(0, "duplicate key value violates unique constraint \"" + index + "\"", index);
    gError.state = "23505";
    return keyOfIndex(file_);
  }
  return true;
}

// ---- changes ----------------------------------------------------------------------

std::vector<std::string> ServerFile::recordParams() const {
  std::vector<std::string> params;
  for (const rt::Field& fd : layout_.fields) params.push_back(server::param(fd, record_));
  return params;
}

std::string ServerFile::insertSql() const {
  const auto& fields = layout_.fields;
  std::string cols, vals;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    cols += (i ? ", " : "") + quoteId(columnName(fields[i]));
    vals += (i ? ", $" : "$") + std::to_string(i + 1) + "::" + server::columnType(fields[i].type);
  }
  return "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ") ON CONFLICT DO NOTHING RETURNING " +
         quoteId(kRecno);
}

bool ServerFile::standOnInserted(const server::Result& r) {
  if (!r) return keyOfIndex(file_);
  // Nothing inserted: a unique key refused it; which one, from a look.
  if (PQntuples(r.get()) == 0) return !noClash(0) ? false : failDuplicate(0, "duplicate key value", "");
  current_ = std::strtoll(PQgetvalue(r.get(), 0, 0), nullptr, 10);
  keepImage();
  cursor_->mode = Cursor::OnRecord;
  cursor_->id = current_;
  takeKeyValues();
  ++version_;
  return true;
}

bool ServerFile::add() {
  return standOnInserted(run("insert", recordParams(), [&] { return insertSql(); }));
}

bool ServerFile::put() {
  const auto& fields = layout_.fields;
  std::vector<std::string> params;
  for (const rt::Field& fd : fields) params.push_back(server::param(fd, record_));
  params.push_back(std::to_string(current_));
  // The UPDATE changes nothing where a unique key would clash, instead of
  // failing (the server logs a refused statement as an ERROR); then a look
  // says which key, or that the record is gone. A record with the same key
  // that another user writes at the same moment still fails it: the index
  // refuses the second of the two.
  server::Result r = run("update", params, [&] {
    const int self = static_cast<int>(fields.size()) + 1;
    std::string set, w = quoteId(kRecno) + " = $" + std::to_string(self) + "::bigint";
    for (std::size_t i = 0; i < fields.size(); ++i)
      set += (i ? ", " : "") + quoteId(columnName(fields[i])) + " = $" + std::to_string(i + 1) +
             "::" + server::columnType(fields[i].type);
    for (int k = 0; k < keyCount(); ++k)
      if (keys_[k].unique) w += " AND NOT " + clashSql(k, [](int fi) { return fi + 1; }, self);
    return "UPDATE " + table + " SET " + set + " WHERE " + w;
  });
  if (!r) return keyOfIndex(file_);
  if (std::string_view(PQcmdTuples(r.get())) == "0") return !noClash(current_) ? false : fail(ERR_NO_RECORD);
  endReservation(current_);
  keepImage();
  if (cursor_->mode == Cursor::OnRecord && cursor_->id == current_) takeKeyValues();
  ++version_;
  return true;
}

bool ServerFile::erase() {
  server::Result r = run("delete", {std::to_string(current_)}, [&] {
    return "DELETE FROM " + table + " WHERE " + quoteId(kRecno) + " = $1::bigint";
  });
  if (!r) return false;
  if (std::string_view(PQcmdTuples(r.get())) == "0") return fail(ERR_NO_RECORD);
  endReservation(current_);
  current_ = 0;  // the cursor still stands where the record was
  ++version_;
  return true;
}

long ServerFile::records() {
  server::Result r = run("count", {}, [&] { return "SELECT count(*) FROM " + table; });
  return r ? std::strtol(PQgetvalue(r.get(), 0, 0), nullptr, 10) : 0;
}

bool ServerFile::empty() {
  server::Result r = run("any", {}, [&] { return "SELECT 1 FROM " + table + " LIMIT 1"; });
  return !r || PQntuples(r.get()) == 0;
}

// ---- transactions ----------------------------------------------------------------

// A record read again at its position, or by its identity, inside a write
// transaction is about to be compared, changed or erased: it is locked
// against every other writer (FOR UPDATE) until the transaction ends. A
// second station waits here, at most the transaction's lock wait, and then
// reads the record as the first one left it. A record found by a key is
// not locked, so a walk along a key holds none of the records it passes.
server::Result ServerFile::lockedRead(const std::string& id, const std::vector<std::string>& params,
                                      const std::function<std::string()>& makeSql) {
  if (!inTransaction()) return run(id, params, makeSql);
  return run(id + " locked", params, [&] { return makeSql() + " FOR UPDATE"; });
}

bool ServerFile::begin(const std::vector<KeyedFile*>& list, int waitMs) {
  clearError();
  if (gTxn.active) return fail(ERR_TRANSACTION);
  std::vector<KeyedFile*> files;
  for (KeyedFile* f : list)
    if (f && std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  if (files.empty()) return fail(ERR_TRANSACTION);
  for (KeyedFile* f : files) {
    if (!f->isOpen()) return fail(ERR_NOT_OPEN);
    if (!dynamic_cast<ServerFile*>(StoreFile::of(*f))) return fail(ERR_TRANSACTION);  // a file of another store
  }
  endAllReads();
  // No table is locked: each record the transaction reads again at its
  // position is locked as it is read (lockedRead), so other users write
  // the other records meanwhile. A wait of 0 is no limit to the server:
  // the shortest it knows instead.
  if (!server::exec("BEGIN; SET LOCAL lock_timeout = " + std::to_string(std::max(waitMs, 1)))) {
    KeepError keep;
    if (server::inBlock()) server::exec("ROLLBACK");
    return false;
  }
  gTxn = Txn{true, files};
  server::holdLink(true);
  return true;
}

bool ServerFile::commit() {
  clearError();
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  bool ok;
  if (server::failedBlock()) {
    // A statement failed: the server keeps nothing of the transaction.
    server::exec("ROLLBACK");
    ok = fail(ERR_TRANSACTION);
  } else {
    ok = server::exec("COMMIT");
  }
  gTxn = Txn{};
  server::holdLink(false);
  return ok;
}

bool ServerFile::rollback() {
  LastError before = gError;
  if (!gTxn.active) return fail(ERR_TRANSACTION);
  bool ok = !server::inBlock() || server::exec("ROLLBACK");
  LastError after = gError;
  gTxn = Txn{};
  server::holdLink(false);
  // A reason for failing set before is kept for the caller to report.
  gError = ok ? before : after;
  return ok;
}

bool ServerFile::inTransaction() { return gTxn.active; }

namespace {

// Another user's set may take a while to fill; waiting for it is better
// than failing beside it.
constexpr int kSetWaitMs = 30000;

// The first of the files that is there, as committed now: read after the
// creation lock, it sees a set that another user committed meanwhile.
bool firstThere(const std::vector<KeyedFile*>& files, KeyedFile*& found) {
  for (KeyedFile* f : files) {
    if (ServerFile(*f).existsNow()) {
      found = f;
      return true;
    }
    if (gError.code != 0) return false;
  }
  return true;
}

}  // namespace

// The tables are created, opened and filled in one transaction, which
// begins as files::begin's does (every failure ends it with a rollback,
// and a lost connection is not made again inside it), so other users see
// none of them until the commit, and all of them after it.
bool ServerFile::createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                                KeyedFile*& found) {
  endAllReads();
  if (!server::exec("BEGIN; SET LOCAL lock_timeout = " + std::to_string(kSetWaitMs))) {
    KeepError keep;
    if (server::inBlock()) server::exec("ROLLBACK");
    return false;
  }
  gTxn = Txn{true, files};
  server::holdLink(true);
  bool ok = server::run(server::kCreationLock, {}) && firstThere(files, found);
  for (std::size_t i = 0; ok && !found && i < files.size(); ++i) {
    KeyedFile& f = *files[i];
    ok = ServerFile(f).buildTable() && f.open();
  }
  ok = ok && (found || fill());
  if (ok && !found) {
    ok = commit();
  } else {
    rollback();
  }
  KeepError keep;
  for (KeyedFile* f : files) f->close();
  return ok;
}

}  // namespace files
