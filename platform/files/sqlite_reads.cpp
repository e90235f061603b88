// A step of reads: one read transaction over a reader's several reads, and
// the statement kept stepping while they go on in one direction
// (sqlite_store.h draws the states).
//
//   none   -> wanted  [beginReads]
//   wanted -> held    [the first read: BEGIN, then the lock comes with the read]
//   wanted, held -> none  [endReads, a change, begin(), close: stepping ends, COMMIT]
#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

// The files whose step of reads holds a read transaction now. Never
// destroyed: program-wide files end their steps when they are destroyed.
std::vector<SqliteFile*>& holding() {
  static auto* files = new std::vector<SqliteFile*>;
  return *files;
}

// Runs a cached statement without rows (BEGIN, COMMIT).
int runOnce(sqlite3_stmt* s) {
  if (!s) return SQLITE_ERROR;
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc;
}

}  // namespace

void SqliteFile::beginReads() {
  if (!conn_ || txnConn_ || reads_.wanted) return;
  reads_.wanted = true;
  holding().push_back(this);
}

// Called by every read: a step that reads nothing costs nothing.
void SqliteFile::holdReads() {
  if (!reads_.wanted || reads_.held || txnConn_) return;
  KeepError keep;  // without the transaction the reads go on one by one: nothing to report
  if (runOnce(stmt("begin-reads", [] { return std::string("BEGIN"); })) == SQLITE_DONE)
    reads_.held = true;
}

void SqliteFile::endReads() {
  stopStepping();
  if (!reads_.wanted) return;
  reads_.wanted = false;
  reads_.imageInStep = false;
  reads_.first.clear();
  reads_.firstId = 0;
  std::erase(holding(), this);
  if (!reads_.held) return;
  reads_.held = false;
  KeepError keep;
  // A transaction that only read commits without waiting for anyone.
  if (runOnce(stmt("end-reads", [] { return std::string("COMMIT"); })) != SQLITE_DONE &&
      !sqlite3_get_autocommit(conn_))
    sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteFile::stopStepping() {
  Reads& r = reads_;
  if (!r.stepping) return;
  settleValues();
  sqlite3_reset(r.stepping);
  r.stepping = nullptr;
}

void SqliteFile::endAllSteps() {
  while (!holding().empty()) holding().back()->endReads();
}

}  // namespace files
