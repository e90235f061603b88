// The keyed file manager: multi-key files of fixed records, kept by a store
// (store.h): SQLite files, or tables on a PostgreSQL server.
//
// Each keyed file is one SQLite database "<name>.db" in the data folder (or at
// an explicit path): one table named like the file whose columns are the
// record's fields (prefix dropped: RCP:NAME -> NAME) after a record number
// "_RECNO" (INTEGER PRIMARY KEY AUTOINCREMENT: insertion order, never reused),
// and one index per key, "<FILE>_<KEY>" (RECIPE_KEY_NAME), UNIQUE when the key
// allows no duplicates, COLLATE NOCASE on the text components of a
// case-insensitive key. docs/data-files.md describes the format for users of
// the sqlite3 shell.
//
// The record buffer is the caller's packed struct, bound when the file is
// declared; reads fill it, writes take it. Every operation returns true on
// success and leaves its outcome in the process-wide last error (errorCode(),
// errorText()), 0 after a success, as the system's file manager does.
//
// With a connection string in $VANTOR_DATABASE the data folder's files are
// tables on a PostgreSQL server instead, with the same columns, keys,
// operations, errors and position texts (keyed_server.h); SQLite files stay
// the default.
//
// Reading is keyset seeking: a read next or previous is one indexed lookup
// for the record after (or before) the key values and record number where the
// file stands, so its cost does not depend on the size of the file, and other
// users may add and delete records in between. A reader that makes several
// reads at once brackets them (beginReads, endReads): they share one read
// transaction, and reads that go on in one direction step on one statement.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/layout.h"

namespace files {

// ---- error codes -----------------------------------------------------------
enum : int {
  ERR_NONE = 0,
  ERR_NOT_FOUND = 2,          // the file does not exist
  ERR_ACCESS_DENIED = 5,      // a file name that would leave the data folder
  ERR_NO_RECORD = 33,         // read past either end; no current record
  ERR_RECORD_NOT_FOUND = 35,  // the record at a position is gone or its key changed
  ERR_NOT_OPEN = 37,          // the file is not open
  ERR_DUPLICATE = 40,         // the record would create a duplicate key
  ERR_INVALID_KEY = 46,       // an index is missing or damaged: rebuild the keys
  ERR_INVALID_FILE = 47,      // the table does not match the declared record
  ERR_DAMAGED = 48,           // pages of the records are damaged: salvage() copies what is readable
  ERR_ALREADY_OPEN = 52,      // the file is already open
  ERR_TRANSACTION = 56,       // a transaction is already active / none is
  ERR_DRIVER = 90,            // SQLite failed: driverErrorCode/Text say how
};

int errorCode();
// The file manager's text for errorCode(), "" when no error is set.
std::string errorText();
// Behind code 90 (and kept for others when SQLite was involved): SQLite's
// extended result code and its message.
int driverErrorCode();
std::string driverErrorText();
// The driver's code as it names it: SQLite's number, or the server's
// SQLSTATE ("55P03").
std::string driverErrorCodeText();
// After error 40: the label of the key that clashed ("RCP:Key_Name").
std::string errorKey();
void clearError();
// Sets the last error: for layers that report through the file manager's
// error (text files) and for tests.
void setError(int code, int driverCode = 0, std::string driverText = "");
// Code 90 with the server's SQLSTATE for a number out of range ("22003") in
// both stores: a number that does not fit its field is refused, never
// stored as another (the text says which number and where).
bool failDoesNotFit(std::string text);
inline constexpr const char* kDoesNotFitState = "22003";

// ---- where the files live --------------------------------------------------
// Default: $VANTOR_DATA_DIR, else $XDG_DATA_HOME/vantor-demo, else
// ~/.local/share/vantor-demo. Created when the first file is created. An
// empty folder goes back to the default.
void setDataFolder(const std::filesystem::path& folder);
std::filesystem::path dataFolder();
// The extension the file manager adds to a file's name.
inline constexpr std::string_view kExtension = ".db";
// A file name is letters, digits, '_' and '-' (and inner '.'), at most 64
// characters: no separator and no "..", so it cannot leave the data folder.
bool validFileName(std::string_view name);
// Where the files are, for reports: the data folder, or the database on its
// server (never the connection string, which may hold a password).
std::string whereFilesLive();
// Opening checks the table's and the indexes' definitions, not their
// contents: damage is found where it shows (an operation that meets it fails
// with 46 or 48), and each file is checked whole once per process in the
// background, after its first open, when the opening thread waits for its
// user. Damage found so is said by the file's next open (46 or 48).
// waitForChecks starts the checks queued and returns when every check has
// ended (for tests and benchmarks).
void waitForChecks();
// The program's one listener for damage as it is found, by the check or by
// an operation that met it: called with the file's path on whichever thread
// found it (so it may only hand the news on). Null ends the telling.
void tellDamage(std::function<void(const std::filesystem::path&)> found);
// What is known of the file's damage: 0 none, 46 keys, 48 records.
int damageKnown(const std::filesystem::path& p);
// Ends what KeyedFile::tellChanges started.
void stopTelling(int id);

// ---- declarations ----------------------------------------------------------
struct KeyDef {
  std::string name;                     // "RCP:KEY_NAME"
  std::string label;                    // "RCP:Key_Name": named in messages
  std::vector<std::string> components;  // field names, ascending
  bool unique = true;                   // false: duplicates, in insertion order
  bool noCase = false;                  // text components compared without case
  // With `unique`: a blank value (every component blank or 0) does not count
  // for uniqueness, so records without a value may share it. Such a key has
  // two indexes: "<FILE>_<KEY>" over every record, for the order, and
  // "<FILE>_<KEY>_UNIQUE" over the records with a value. A file made while
  // the key counted blanks is brought to this form when it is opened.
  bool blanksRepeat = false;
  // No two records have the same key values.
  bool distinct() const { return unique && !blanksRepeat; }
};

class KeyedFile;
class Store;
class StoreFile;
class PositionWriter;

// A key of a file: the file and the key's number (1 = first declared key).
// Plain data, so keys can be program-wide constants.
struct Key {
  KeyedFile* file = nullptr;
  int number = 0;
};

// Record identity inside the store (the record number, "_RECNO").
using RecordId = std::int64_t;

class KeyedFile {
 public:
  // `record` is the file's record buffer, `layout.size` bytes.
  KeyedFile(std::string name, const rt::Layout& layout, void* record,
            std::vector<KeyDef> keys);
  ~KeyedFile();
  KeyedFile(const KeyedFile&) = delete;
  KeyedFile& operator=(const KeyedFile&) = delete;

  const std::string& name() const { return name_; }
  const rt::Layout& layout() const { return layout_; }
  void* record() const { return record_; }
  int keyCount() const { return static_cast<int>(keys_.size()); }
  const KeyDef& keyDef(int number) const { return keys_.at(number - 1); }

  // The file is "<dataFolder>/<name>.db" unless an explicit path is set (a
  // file the user picked in a dialog, such as a graph file). The table keeps
  // the declared name either way.
  void setPath(const std::filesystem::path& path);
  void clearPath();
  std::filesystem::path path() const;

  // Opens shared for reading and writing. Errors: 2 missing, 52 already open,
  // 47 not our table, 46 index missing or damaged, 48 records damaged, 90
  // SQLite. A file of no bytes (and no journal) holds nothing: it counts as
  // missing. Opening also removes the super-journals of commits over several
  // files that a crash left in the folder, once no journal names them.
  bool open();
  // Creates the file empty with all its keys. Never overwrites a file that
  // holds anything: the file is built under a temporary name and linked into
  // place, so two users who create at once both end with the same, intact
  // file; only a file of no bytes is replaced.
  bool create();
  // An open file that can be read but not changed: the file, or its folder
  // (where a change writes its journal), is read-only to this user.
  bool readOnly() const;
  // After error 48: keeps the damaged file beside under another name
  // ("RECIPE.damaged-<date>-<time>.db"), makes a new file in its place and
  // copies into it every record that can still be read, with its record
  // number. The file must be closed. False, with the error, when there was
  // nothing to keep or no new file could be made.
  struct Salvaged {
    std::filesystem::path kept;  // where the damaged file is now
    long copied = 0;             // records in the new file
    long refused = 0;            // read, but refused by a unique key of the new file
  };
  bool salvage(Salvaged& out);
  // Drops and rebuilds every index of the file from its records (the file may
  // be open or closed). Error 40 when the records violate a unique key.
  bool rebuildKeys();
  void close();
  bool isOpen() const { return store_ != nullptr; }
  // Whether the file exists (in the data folder, or as its table).
  bool exists();
  // Deletes the file from disk (closing it first).
  bool remove();

  // ---- positioning and sequential reading, in the order of one key --------
  // At the start of the key: next reads the first record, previous the last.
  bool set(Key key);
  // At the end of the key: next finds nothing, previous reads the last record.
  bool setEnd(Key key);
  // At the key values in the record buffer: next reads the first record whose
  // key is not below them, previous the last record whose key is below them.
  bool setAt(Key key);
  // At a position text: the next read in either direction returns that record
  // itself, or, when it has gone, its neighbour in that direction.
  bool reset(Key key, std::string_view position);
  bool next();
  bool previous();

  // ---- a step of reads ----------------------------------------------------
  // The reads between beginReads() and endReads() (a browse step) share one
  // read transaction, begun by the first of them: one lock of the file
  // instead of one per read. While they go on in one direction from where
  // the last read stopped, each steps on the statement that read the one
  // before instead of seeking again; a positioning or a change of direction
  // ends that. A change (add, put, erase, of any file), a transaction's
  // begin, closing the file, a runtime thread starting to wait (for an event
  // or a modal answer) and endReads() end the step, so another user's write
  // never waits longer than one step. Inside a transaction both do nothing:
  // its reads already share one. The pair does not nest: the first
  // endReads() ends. readsHeld() is true from beginReads() until the end.
  void beginReads();
  void endReads();
  bool readsHeld() const;

  // Position text of the current record in a key: the key values and record
  // number of the record last read or written (so a caller that has edited
  // the buffer still gets the position where the record stands in the file;
  // before any record was read, the key values in the buffer), at most 255
  // characters.
  std::string position(Key key) const;
  // The same into `out` (kPositionSize characters at most), without an
  // allocation; its length.
  std::size_t positionInto(Key key, char* out) const;
  // True when the sequence of reads in `key` stands on the record at
  // `position`: the last next or previous read it, and nothing has moved the
  // sequence since, so the next read goes on from there. (A reget or get
  // reads a record without moving the sequence.)
  bool standsOn(Key key, std::string_view position) const;
  // Reads the record at a position into the buffer; fails (35) when the
  // record is gone or its key values differ. Does not move the sequence.
  bool reget(Key key, std::string_view position);
  // Reads the record with this identity (no key check).
  bool get(RecordId id);

  // ---- changes ------------------------------------------------------------
  bool add();    // new record from the buffer; it becomes the current record
  // add() of a record that holds a place (a number) until this handle puts
  // or erases it: closed or killed first, its record is removed at the
  // next open of the file by any station, and never while it lives.
  bool reserve();
  bool put();    // the current record := the buffer
  bool erase();  // deletes the current record; the sequence goes on after it
  RecordId current() const { return current_; }

  // Number of records (counts them), and whether there is none (one lookup).
  long records();
  bool empty();

  // ---- following other users ------------------------------------------------
  // A number that changes whenever the file's records may have changed since
  // it was last asked: written through this object, or committed by another
  // connection, process or machine sharing the file. The check is SQLite's
  // data version (the change counter in the file's header), or on the
  // server the notifications of the table's trigger that have arrived; not
  // a read of any record. Inside a transaction or a step of reads, where the file
  // shows what it held when they began, it gives the number it gave last.
  std::uint64_t version();
  // Calls `changed`, on a thread of the file manager's (so it must be safe
  // from any thread), whenever version() may have moved; an id for
  // stopTelling. 0 where the file's store cannot be told (a file in a
  // network folder): the caller then looks at version() every so often.
  // Only on an open file; what it tells goes on when the file is closed.
  int tellChanges(std::function<void()> changed);

  // ---- internals: keyed_internal.h, store.h ---------------------------------
  struct Cursor;

 private:
  friend class StoreFile;
  friend Store& chooseStore(const KeyedFile& f);
  friend bool createTogether(const std::vector<KeyedFile*>&, const std::function<bool()>&, KeyedFile*&);

  bool checkKey(Key key) const;
  bool ensureOpen() const;
  std::string indexName(const KeyDef& kd) const;
  std::string uniqueIndexName(const KeyDef& kd) const;
  void keepImage();
  bool takeImage();
  std::string_view writePosition(Key key, PositionWriter& w) const;
  void takeKeyValues();
  // The file's store handle while it is open; for a closed file, one made
  // into `made` from the store chosen now, for one call.
  StoreFile& handle(std::unique_ptr<StoreFile>& made);

  std::string name_;
  rt::Layout layout_;
  void* record_;
  std::vector<KeyDef> keys_;
  std::vector<std::vector<int>> keyFields_;  // field indices per key
  std::filesystem::path explicitPath_;

  RecordId current_ = 0;
  std::vector<unsigned char> image_;  // the record last read or written
  RecordId imageId_ = 0;
  std::unique_ptr<Cursor> cursor_;
  std::uint64_t version_ = 0;        // what version() gives; changes and other users' commits add to it
  std::int64_t changesSeen_ = -1;    // the store's change count when version() last looked
  std::unique_ptr<StoreFile> store_;  // while open: the file in its store
};

// ---- transactions ------------------------------------------------------------
// One transaction at a time per process, over a list of open files: the first
// file's connection attaches the others and starts with BEGIN IMMEDIATE, which
// takes the write lock on exactly these files, waiting up to `waitMs` for
// other users. Until commit or rollback every operation on these files goes
// through that connection. Files use a rollback journal, so a commit over
// several files is atomic (SQLite's super-journal).
bool begin(const std::vector<KeyedFile*>& files, int waitMs = 2000);
bool commit();
// Rolls back; a failure reason set before is kept for the caller to report.
bool rollback();
bool inTransaction();

// ---- files made together -------------------------------------------------------
// Creates files of the data folder filled by `fill`, when none of them exists
// yet, so that other users find all of them, whole, or none: two first users
// loading at once never mix, undo or half-fill each other's files. `fill`
// runs with the files open, inside one transaction over them (it begins
// none), and returns false to give up. On SQLite the files are built in a
// folder of their own inside the data folder and linked into place, never
// over a file, while the folder is locked against other creators (create()
// takes the lock too); on the server one transaction creates the tables,
// fills them and commits, after a check under the lock that every creation
// of a table takes. When any of them exists (another user's set came first),
// nothing changes and `found` is that file, else null. The files must be
// closed, and are closed afterwards. False with the error when a file could
// not be made or `fill` failed: nothing was put in place then.
bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                    KeyedFile*& found);

// ---- position texts ----------------------------------------------------------
inline constexpr std::size_t kPositionSize = 255;

}  // namespace files
