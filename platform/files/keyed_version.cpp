#include "platform/files/keyed_server.h"

namespace files {

using namespace detail;

// The store's change counter moves when someone else may have changed the
// file:
//   SQLite: the data version, moved by every commit of another connection to
//     the file (the change counter in the file's header).
//   The server: the notifications of the table's trigger heard on the
//     connection, one for every transaction that changed the table, from
//     whoever made it; counting them asks the server nothing.
std::uint64_t KeyedFile::version() {
  // A transaction or a step of reads sees the file as it was when it began.
  if (!isOpen() || txnConn_ || reads_->wanted) return version_;
  if (server_ && (ServerFile::inTransaction() || server_->wanted)) return version_;
  KeepError keep;  // asked between a procedure's operations: its last error stays
  std::int64_t now = 0;
  if (server_) {
    now = server::heard(server_->channel);
  } else {
    sqlite3_stmt* s = stmt("data-version", [] { return std::string("PRAGMA data_version"); });
    if (!s) return version_;
    ResetOnExit reset(s);
    if (sqlite3_step(s) != SQLITE_ROW) return version_;
    now = sqlite3_column_int64(s, 0);
  }
  if (now != dataVersion_) {
    if (dataVersion_ >= 0) ++version_;
    dataVersion_ = now;
  }
  return version_;
}

}  // namespace files
