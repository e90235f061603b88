// The link to a PostgreSQL server that holds the keyed files as tables
// (keyed_server.h): one connection for the process, made when a file first
// needs it and made again after it was lost. Not for callers: they include
// keyed_file.h.
//
// Only the runtime thread holding the baton ever uses it, as with the SQLite
// connections. Statements are prepared once per connection and found again
// by their SQL text. Parameters and results travel as text.
//
//   none -> up        [the first use: connect, SET lock_timeout]
//   up   -> none      [a result that finds the connection broken: the
//                      error is reported, its state forgotten]
//   none -> up        [the next use connects again, unless a write
//                      transaction was lost with it: not before it ends]
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace files::server {

// A result that clears itself.
struct ResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// The connection string in force: $VANTOR_DATABASE, "" for SQLite files.
std::string connectionString();

// The connection, made if need be; null with error 90 set when it cannot be
// made (the server's or libpq's text).
PGconn* link();
// Counts the connections made: a statement prepared on an earlier one must
// be prepared again.
unsigned generation();
// `text` with every password the connection string may hold (as libpq
// reads it, or as a malformed string spells it) put as "********": for
// every text from libpq or the server before it is kept as an error.
std::string withoutSecrets(std::string text);

// "database D on H", for reports; never the connection string, which may
// hold a password.
std::string describe();

// Runs SQL without parameters (several statements may be joined by ';').
// False with the error set.
bool exec(const std::string& sql);
// Runs a statement prepared from `sql` (prepared on first use on this
// connection) with text parameters; null with the error set when it failed.
Result run(const std::string& sql, const std::vector<std::string>& params);

// Records the failure of a result (or of the connection when `r` is null):
// 40 for a unique violation (naming its index in errorKey), else 90 with the
// server's text and its SQLSTATE. A broken connection is dropped here.
bool failResult(const PGresult* r);

// A read transaction: its BEGIN goes with the statement after it, and its
// COMMIT is sent without waiting for the answer, which the next use reads:
// one trip to the server fewer at each end of a step of reads.
void deferBegin(const std::string& sql);
void commitWithoutWaiting();

// Whether the connection is in a transaction block now, and whether that
// block failed (a statement in it failed: only ROLLBACK is left).
bool inBlock();
bool failedBlock();

// While a write transaction is open a lost connection is not made again:
// what follows would run outside the transaction it belongs to. Every use
// fails until the hold ends (commit or rollback).
void holdLink(bool held);

// ---- notifications --------------------------------------------------------
// Each table's trigger notifies its channel when a statement changed it
// (keyed_server.h). A channel is listened to while any file wants it, and
// again on every new connection.
void listen(const std::string& channel);
void unlisten(const std::string& channel);
// The notifications heard on `channel` so far, counted; a new connection
// counts as one, since what was said while there was none is not known.
// Asks the server nothing: it reads what has arrived on the connection.
std::int64_t heard(const std::string& channel);
// Being told when anything arrives on the connection (a notification, or an
// answer no one has read yet), by a thread that sleeps on the socket:
// `arrived` is called from that thread, once, and not again until heard()
// has read what came. An id for stopTelling.
int tellArrivals(std::function<void()> arrived);
void stopTelling(int id);

// Called when the connection is dropped, so that what lived on it (a read
// transaction, a write transaction) is forgotten.
void onLost(void (*hook)());

}  // namespace files::server
