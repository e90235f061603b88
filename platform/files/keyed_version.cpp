#include "platform/files/keyed_internal.h"

namespace files {

using namespace detail;

std::uint64_t KeyedFile::version() {
  // A transaction or a step of reads sees the file as it was when it began.
  if (!conn_ || txnConn_ || reads_->wanted) return version_;
  KeepError keep;  // asked between a procedure's operations: its last error stays
  // SQLite counts the commits of other connections: the change counter in
  // the file's header, read under a shared lock, is all it looks at.
  sqlite3_stmt* s = stmt("data-version", [] { return std::string("PRAGMA data_version"); });
  if (!s) return version_;
  ResetOnExit reset(s);
  if (sqlite3_step(s) != SQLITE_ROW) return version_;
  std::int64_t now = sqlite3_column_int64(s, 0);
  if (now != dataVersion_) {
    if (dataVersion_ >= 0) ++version_;
    dataVersion_ = now;
  }
  return version_;
}

}  // namespace files
