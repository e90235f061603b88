// A damaged file's readable records into a new file (error 48): the damaged
// file is kept beside under another name, a new one takes its place, and the
// records are read from the kept one by record number, stepping over the
// damaged parts.
#include <cerrno>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/files/sqlite_store.h"

namespace files {

using namespace detail;

namespace {

// "RECIPE.db" -> "RECIPE.damaged-20261224-101500.db" (a number on top when
// that name is taken).
std::filesystem::path keptName(const std::filesystem::path& p) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  std::string stem = p.stem().string() + ".damaged-" + stamp;
  std::filesystem::path kept = p.parent_path() / (stem + p.extension().string());
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(kept, ec); ++n)
    kept = p.parent_path() / (stem + "-" + std::to_string(n) + p.extension().string());
  return kept;
}

// Copies a column of the damaged file's row into the new file's statement.
void copyColumn(sqlite3_stmt* from, int col, sqlite3_stmt* to, int param) {
  switch (sqlite3_column_type(from, col)) {
    case SQLITE_INTEGER: sqlite3_bind_int64(to, param, sqlite3_column_int64(from, col)); break;
    case SQLITE_FLOAT: sqlite3_bind_double(to, param, sqlite3_column_double(from, col)); break;
    case SQLITE_NULL: sqlite3_bind_int64(to, param, 0); break;  // the columns are NOT NULL
    default:
      sqlite3_bind_text(to, param, reinterpret_cast<const char*>(sqlite3_column_text(from, col)),
                        sqlite3_column_bytes(from, col), SQLITE_TRANSIENT);
      break;
  }
}

}  // namespace

bool SqliteFile::salvage(KeyedFile::Salvaged& out) {
  out = KeyedFile::Salvaged{};
  clearError();
  if (file_.isOpen()) return fail(ERR_ALREADY_OPEN);
  namespace fs = std::filesystem;
  const fs::path p = path();
  std::error_code ec;
  if (!fs::exists(p, ec)) return fail(ERR_NOT_FOUND);
  out.kept = keptName(p);
  if (::rename(p.c_str(), out.kept.c_str()) != 0) return failDriver(errno, std::generic_category().message(errno));
  // A journal goes with its file: it belongs to the damaged one.
  if (fs::exists(p.string() + "-journal", ec)) ::rename((p.string() + "-journal").c_str(), (out.kept.string() + "-journal").c_str());
  if (!create()) return false;

  sqlite3 *from = nullptr, *to = nullptr;
  bool ok = openDb(out.kept, SQLITE_OPEN_READONLY, &from) && openDb(p, SQLITE_OPEN_READWRITE, &to);
  const std::size_t n = layout_.fields.size();
  std::string cols = quoteId(kRecno), params = "?1";
  for (std::size_t i = 0; i < n; ++i) {
    cols += ", " + quoteId(columnName(layout_.fields[i]));
    params += ", ?" + std::to_string(i + 2);
  }
  if (ok) ok = exec(to, "BEGIN IMMEDIATE");
  if (ok) {
    Once read(from, "SELECT " + cols + " FROM " + quoteId(name_) + " WHERE " + quoteId(kRecno) + " >= ?1 ORDER BY " +
                        quoteId(kRecno) + " LIMIT 1");
    Once write(to, "INSERT INTO " + quoteId(name_) + " (" + cols + ") VALUES (" + params + ")");
    ok = read.ok() && write.ok();
    if (!ok) failSqlite(read.ok() ? to : from, read.ok() ? write.rc : read.rc);
    // Record by record from the lowest number. Where a read fails, the
    // records around it are in a damaged page: the next read starts one
    // number further, then two, four, ..., until a read gets past the
    // damage; then the first number past it is narrowed down by halves, so
    // that no readable record just behind the damage is stepped over.
    auto readFrom = [&](std::int64_t from) {
      sqlite3_reset(read.s);
      sqlite3_bind_int64(read.s, 1, from);
      return read.step();
    };
    std::int64_t next = std::numeric_limits<std::int64_t>::min();
    std::int64_t skip = 1;
    std::int64_t failed = next;  // the last number whose read failed
    bool past = false;           // reads failed since the last record
    while (ok) {
      int rc = readFrom(next);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        failed = next;
        past = true;
        if (next > std::numeric_limits<std::int64_t>::max() - skip || skip > (std::int64_t{1} << 61)) break;
        next += skip;
        skip *= 2;
        continue;
      }
      if (past) {
        std::int64_t lo = failed, hi = next;
        while (hi - lo > 1) {
          std::int64_t mid = lo + (hi - lo) / 2;
          if (readFrom(mid) == SQLITE_ROW) hi = mid;
          else lo = mid;
        }
        past = false;
        next = hi;
        if (readFrom(next) != SQLITE_ROW) break;
      }
      std::int64_t id = sqlite3_column_int64(read.s, 0);
      sqlite3_reset(write.s);
      for (int c = 0; c <= static_cast<int>(n); ++c) copyColumn(read.s, c, write.s, c + 1);
      int wrc = sqlite3_step(write.s);
      if (wrc == SQLITE_DONE) ++out.copied;
      else if ((wrc & 0xFF) == SQLITE_CONSTRAINT) ++out.refused;
      else ok = failSqlite(to, wrc);
      if (id == std::numeric_limits<std::int64_t>::max()) break;
      next = id + 1;
      skip = 1;
    }
  }
  if (ok) {
    ok = exec(to, "COMMIT");
  } else if (to) {
    KeepError keep;
    sqlite3_exec(to, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  if (from) sqlite3_close_v2(from);
  if (to) sqlite3_close_v2(to);
  return ok;
}

}  // namespace files
