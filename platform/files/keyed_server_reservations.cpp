// Reserved records on the server (KeyedFile::reserve): the station is this
// process's session, which holds an advisory lock on its station key for
// as long as it lives; each reservation names the key, in the schema's
// table "keyed_reservations". At an open, the reservations whose key no
// session holds (pg_locks, which every user may read) go with their
// records: a station killed, its backend killed or its connection lost.
// A station whose connection was made again takes its key again, at its
// next open or reserve.
#include <random>

#include "platform/files/keyed_server.h"

namespace files {

using namespace detail;

namespace {

constexpr const char* kTable = "keyed_reservations";

// This process's station key: random, so no two stations share one.
const std::string& stationKey() {
  static const std::string key = [] {
    std::random_device rd;
    unsigned long long k = (static_cast<unsigned long long>(rd()) << 32) | rd();
    return std::to_string(static_cast<long long>(k & 0x3FFFFFFFFFFFFFFFull) | 1);
  }();
  return key;
}
bool gReserved = false;  // this process has reserved: its key is held on every session

// Whether the advisory lock on key $1 (a bigint) is held by a session; in
// pg_locks a bigint key is two halves, with objsubid 1.
std::string heldBy(const std::string& who, const std::string& key) {
  return "EXISTS (SELECT 1 FROM pg_locks l WHERE l.locktype = 'advisory' AND l.granted AND " + who +
         " AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())"
         " AND l.classid = (" + key + " >> 32)::oid AND l.objid = (" + key +
         " & 4294967295)::oid AND l.objsubid = 1)";
}

// The lock on this station's key, once on the session.
bool holdStation() {
  return static_cast<bool>(server::run("SELECT pg_advisory_lock($1::bigint) WHERE NOT " +
                                           heldBy("l.pid = pg_backend_pid()", "$1::bigint"),
                                       {stationKey()}));
}

}  // namespace

bool ServerFile::reserve() {
  if (!holdStation()) return false;
  gReserved = true;
  if (!reservations_) {
    // Two stations making the table at once: the second finds it made.
    if (!server::exec(std::string("CREATE TABLE IF NOT EXISTS ") + kTable +
                      " (tbl text NOT NULL, id bigint NOT NULL, station bigint NOT NULL, PRIMARY KEY (tbl, id))")) {
      if (!server::exec(std::string("SELECT 1 FROM ") + kTable + " LIMIT 0")) return false;
      clearError();
    }
    reservations_ = true;
  }
  // The record and its reservation in one statement: both or neither. A
  // number another station took is no failed statement (the server would
  // log it as an ERROR): nothing is inserted, and a look names the key.
  std::vector<std::string> params = recordParams();
  const std::size_t n = params.size();
  params.push_back(name_);
  params.push_back(stationKey());
  return standOnInserted(run("reserve", params, [&] {
    return "WITH r AS (" + insertSql() + "), s AS (INSERT INTO " + kTable + " SELECT $" + std::to_string(n + 1) +
           "::text, " + quoteId(kRecno) + ", $" + std::to_string(n + 2) + "::bigint FROM r) SELECT " +
           quoteId(kRecno) + " FROM r";
  }));
}

// A record written or erased stands for nothing else now. Only where the
// table is there: a failed statement would end a transaction under way.
void ServerFile::endReservation(RecordId id) {
  if (!reservations_) return;
  KeepError keep;
  run("unreserve", {name_, std::to_string(id)}, [] {
    return std::string("DELETE FROM ") + kTable + " WHERE tbl = $1::text AND id = $2::bigint";
  });
}

void ServerFile::removeGoneReservations() {
  // Inside a transaction (another file's step of reads is read-only) a
  // failed statement would end it: the next open does it.
  if (server::inBlock()) return;
  KeepError keep;
  if (gReserved) holdStation();  // a connection made again: the key again
  server::Result there = server::run("SELECT to_regclass($1::text) IS NOT NULL", {kTable});
  reservations_ = there && PQntuples(there.get()) == 1 && PQgetvalue(there.get(), 0, 0)[0] == 't';
  if (!reservations_) return;
  run("unreserve-gone", {name_}, [&] {
    return std::string("WITH gone AS (DELETE FROM ") + kTable + " r WHERE r.tbl = $1::text AND NOT " +
           heldBy("true", "r.station") + " RETURNING r.id) DELETE FROM " + table + " WHERE " +
           quoteId(kRecno) + " IN (SELECT id FROM gone)";
  });
}

}  // namespace files
