// Keyed files as tables on a PostgreSQL server: the second store of the
// keyed file manager (store.h), chosen by a connection string
// ($VANTOR_DATABASE) for the files of the data folder. Not for callers: they
// include keyed_file.h and see the same operations, errors and position
// texts on either store.
//
// Each file is a table named like the file in the connection's current
// schema: "_RECNO" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY (insertion
// order, never reused), then the fields (text COLLATE "C", bigint, double
// precision, NOT NULL), and one index per key, "<FILE>_<KEY>". A key's text
// components are compared bytewise ("C"), those of a case-insensitive key as
// lower(...), which folds ASCII letters only, as SQLite's NOCASE does; so
// both stores order records alike. A unique key's index is UNIQUE on the
// components; a key with duplicates ends its index with "_RECNO", so equal
// keys come in insertion order and every seek is one index range:
//
//   WHERE ("NO", lower("NAME"), "_RECNO") > ($1, lower($2), $3)
//   ORDER BY "NO", lower("NAME"), "_RECNO" LIMIT $4
//
// A step of reads (beginReads .. endReads) is one REPEATABLE READ, READ ONLY
// transaction on the process's connection, shared by every file reading at
// the time, begun by the first read and ended with the last file's step. A
// read that a step may go on from fetches a few records ahead in its
// direction: the next reads take them from there, as the SQLite store steps
// its statement. A write transaction (files::begin) is one transaction on
// the same connection; it locks no table, but each record it reads again
// at a position or by its identity, against other writers (FOR UPDATE:
// readers go on), waiting at most the given time as SQLite's BEGIN
// IMMEDIATE does. So the other-station check, which reads the record again
// and compares it, holds until the write, and other users write the other
// records meanwhile.
//
// Each table has a trigger, "<FILE>_CHANGED", that notifies the channel
// "vantor_" || md5(schema || '.' || table) after every statement that
// changed it, whoever ran it; an open file listens there, and its version()
// counts what arrived (the live refresh of lists) without asking the server.
// A table without its trigger is repaired with its keys (error 46).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/server_link.h"
#include "platform/files/store.h"

namespace files {

Store& serverStore();

// A file in the server store: its table, its statements and its step of reads.
class ServerFile final : public StoreFile {
 public:
  using Cursor = KeyedFile::Cursor;

  explicit ServerFile(KeyedFile& f);
  ~ServerFile() override;

  // The data folder's files go to the server when a connection string is
  // set; a file at an explicit path (one the user picked) stays a file.
  static bool chosen(bool picked);

  bool open() override;
  bool create() override;
  bool exists() override;
  // exists(), as committed now: after a wait for a lock.
  bool existsNow();
  bool remove() override;
  bool rebuildKeys() override;
  // A server keeps its own tables whole: nothing to salvage (48).
  bool salvage(KeyedFile::Salvaged& out) override;
  void close() override;
  bool readOnly() const override { return false; }

  bool seek(bool forward) override;
  bool reset(Key key, std::string_view position) override;
  bool reget(Key key, std::string_view position) override;
  bool get(RecordId id) override;
  void beginReads() override;
  void holdReads() override;
  void endReads() override;
  bool readsHeld() const override { return wanted; }
  void stopStepping() override;

  bool add() override;
  bool reserve() override;
  bool put() override;
  bool erase() override;
  long records() override;
  bool empty() override;

  bool changeCount(std::int64_t& now) override;
  int tellChanges(std::function<void()> changed) override;

  // ---- over every server file ---------------------------------------------
  // createTogether on the server: one transaction that checks, creates,
  // fills and commits.
  static bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                             KeyedFile*& found);
  static bool begin(const std::vector<KeyedFile*>& files, int waitMs);
  static bool commit();
  static bool rollback();
  static bool inTransaction();
  // The connection broke: what lived on it is forgotten.
  static void connectionLost();
  static void endAllSteps();

 private:
  server::Result run(const std::string& id, const std::vector<std::string>& params,
                     const std::function<std::string()>& makeSql);
  // run(), locking the record read inside a write transaction.
  server::Result lockedRead(const std::string& id, const std::vector<std::string>& params,
                            const std::function<std::string()>& makeSql);
  // The step's copy of record `id`, when it fetched it: the result and row.
  bool seenInStep(RecordId id, const PGresult*& r, int& row);
  // A row of a result into the buffer; takeRow also puts the cursor on it.
  // False, with nothing read, for a number its field cannot hold.
  [[nodiscard]] bool readRow(const PGresult* r, int row);
  [[nodiscard]] bool takeRow(const PGresult* r, int row);
  // False with error 40 when the buffer's record would break a unique key
  // (leaving out record `self`).
  bool noClash(RecordId self);
  // The buffer's fields as parameters $1.., and the INSERT of them that
  // returns the new record's number (nothing when a unique key refused it).
  std::vector<std::string> recordParams() const;
  std::string insertSql() const;
  // After insertSql ran: the file stands on the new record, or fails with
  // error 40 naming the key that refused it.
  bool standOnInserted(const server::Result& r);
  std::string clashSql(int k, const std::function<int(int)>& paramOf, int self) const;
  bool validate();
  bool validateTable();
  bool validateIndexes();
  bool validateTrigger();
  std::string indexColumns(const KeyDef& kd, const std::vector<int>& fields, bool filledOnly = false) const;
  bool buildIndex(int k, bool filledOnly);
  bool buildIndexes();
  // The table, its indexes and its trigger, in the transaction under way.
  bool buildTable();
  bool upgradeKeys();
  // Reservations (keyed_server_reservations.cpp): those of stations gone
  // are removed at open; a write or erase ends one.
  void removeGoneReservations();
  void endReservation(RecordId id);

  std::string table;    // the quoted table name
  std::string channel;  // where its trigger tells of changes
  // The SQL of this file's statements by their id, made on first use (the
  // link prepares each on every connection it makes).
  std::unordered_map<std::string, std::string> sql;
  // The schema's reservations table was there at open, or this file made one.
  bool reservations_ = false;

  // A step of reads: wanted from beginReads, held once its first read
  // joined the connection's read transaction.
  bool wanted = false;
  bool held = false;
  // The record last read (image_) was read in this step's snapshot.
  bool imageInStep = false;
  // Everything the step fetched: the step reads one snapshot, so a record
  // read again in it (a reget, a get) is taken from here.
  std::vector<server::Result> seen;
  // Records fetched ahead in the step (one of `seen`), in the direction of
  // the read that fetched them. `full`: the fetch gave as many as it asked
  // for, so more may lie beyond the last of them.
  const PGresult* ahead = nullptr;
  int aheadRow = 0;
  bool aheadForward = true;
  bool aheadFull = false;
  int fetches = 0;  // fetches in this positioning: the first asks for few
};

namespace server {

// The lock that every creation of a table in the schema takes for its
// transaction (its tables share the trigger's function): two creators of a
// table, or of a set of tables, take turns, and the second finds the first's.
inline constexpr const char* kCreationLock =
    "SELECT pg_advisory_xact_lock(hashtext('vantor ' || current_schema()))";

// ---- SQL text for the server ------------------------------------------------
// A key component as its index has it: "NAME" or lower("NAME").
std::string keyExpr(const KeyDef& kd, const rt::Field& f);
// Parameter $n as the component compares: $n::bigint, lower($n::text COLLATE "C").
std::string keyParam(const KeyDef& kd, const rt::Field& f, int n);
const char* columnType(rt::FieldType t);
// A value as a text parameter. Texts stop at a NUL (the lowest values are
// NULs); a byte that is no UTF-8 (the highest values are 0xFF) becomes the
// highest character, so such a bound still sorts above the texts it must.
std::string param(const Value& v);
std::string param(const rt::Field& f, const void* rec);

}  // namespace server

}  // namespace files
