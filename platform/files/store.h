// A store: where the keyed files live and how their records are reached.
// The file manager (keyed_file.h) checks what every store would check, then
// hands the work to the store of the file, through the two small tables of
// operations below and nothing else: Store for what concerns all of a
// store's files (choosing, transactions, files made together), StoreFile for
// one file (its life, reads, changes), as a file system offers its files and
// each open file its reads and writes.
//
// Two stores: SQLite files in the data folder, the default (sqlite_store.h),
// and tables on a PostgreSQL server, chosen by a connection string
// (keyed_server.h). Adding a third store is one new file, that implements
// both tables, and one line in the list of stores in store.cpp, where stores
// are chosen (with the declaration of the store's accessor above it).
//
// Not for callers: they include keyed_file.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/keyed_internal.h"

namespace files {

class StoreFile;

class Store {
 public:
  virtual ~Store() = default;

  // Whether the store takes a file: one at a path the user picked
  // (`picked`), or one of the data folder. The first store in the list that
  // takes a file gets it.
  virtual bool takes(bool picked) const = 0;
  // A handle on one file of the store, not open yet.
  virtual std::unique_ptr<StoreFile> file(KeyedFile& f) = 0;
  // Where the data folder's files are, for reports (never a password).
  virtual std::string where() const = 0;

  // Files made together, all or none (files::createTogether): the files are
  // closed, of the data folder, and no transaction is active.
  virtual bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                              KeyedFile*& found) = 0;
  // A transaction over files open in this store; a file open in another is
  // error 56.
  virtual bool begin(const std::vector<KeyedFile*>& files, int waitMs) = 0;
  virtual bool commit() = 0;
  virtual bool rollback() = 0;
  virtual bool inTransaction() const = 0;
  // Ends the step of reads of every file of the store.
  virtual void endAllReads() = 0;
  // Ends what StoreFile::tellChanges started (its id, from this store).
  virtual void stopTelling(int id) = 0;
};

// The store chosen for a file now: by its path, and for the data folder's
// files by the store's own setting (a connection string).
Store& chooseStore(const KeyedFile& f);
// Every store, in the order they are asked.
const std::vector<Store*>& stores();

// One file in a store. A file that is open holds one (KeyedFile::store_);
// a closed file gets one for each operation on it (create, exists, ...).
// The operations that read or change records are called on open files
// only, after the file manager's own checks (the last error cleared, the
// file open, the key one of the file's), and leave their outcome in the
// last error.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  Store& store() const { return store_; }
  // The handle of an open file, null when it is closed.
  static StoreFile* of(const KeyedFile& f) { return f.store_.get(); }

  // ---- the file's life (keyed_file.h says what each does) -------------------
  // Opening a file that is not open: on success the file holds the handle.
  virtual bool open() = 0;
  virtual bool create() = 0;
  virtual bool exists() = 0;
  // The file is closed first (by the file manager).
  virtual bool remove() = 0;
  virtual bool rebuildKeys() = 0;
  virtual bool salvage(KeyedFile::Salvaged& out) = 0;
  // What closing leaves to the store: the file manager forgets the handle.
  // Destroying an open handle (at exit) leaves tidily without a rollback.
  virtual void close() = 0;
  virtual bool readOnly() const = 0;

  // ---- reading -----------------------------------------------------------------
  // The next (previous) record from where the cursor stands.
  virtual bool seek(bool forward) = 0;
  virtual bool reset(Key key, std::string_view position) = 0;
  virtual bool reget(Key key, std::string_view position) = 0;
  virtual bool get(RecordId id) = 0;
  // A step of reads (KeyedFile::beginReads); holdReads is called before
  // every read.
  virtual void beginReads() = 0;
  virtual void holdReads() = 0;
  virtual void endReads() = 0;
  virtual bool readsHeld() const = 0;
  // A positioning: whatever goes on from the last read stops.
  virtual void stopStepping() = 0;
  // The cursor's key values, where the store takes them late.
  virtual void settleCursor() const {}

  // ---- changes and counting ------------------------------------------------------
  virtual bool add() = 0;
  // add() of a record that stands for a number until it is written or
  // erased: if its station ends first, the next open removes it.
  virtual bool reserve() { return add(); }
  virtual bool put() = 0;
  virtual bool erase() = 0;
  virtual long records() = 0;
  virtual bool empty() = 0;

  // ---- following other users ----------------------------------------------------
  // The store's count of commits that may have changed the file; false when
  // it cannot tell now, or the file shows what it held when a transaction
  // or a step of reads began.
  virtual bool changeCount(std::int64_t& now) = 0;
  // Calls `changed`, on a thread of the store's own, whenever the file may
  // have changed (then changeCount says whether it did): an id for
  // Store::stopTelling, or 0 where the store cannot be told, and the caller
  // looks every so often instead.
  virtual int tellChanges(std::function<void()> changed) = 0;

 protected:
  StoreFile(Store& store, KeyedFile& f);

  // What the file keeps for every store: its declaration, the record buffer,
  // the record last read or written and the cursor.
  Store& store_;
  KeyedFile& file_;
  const std::string& name_;
  const rt::Layout& layout_;
  void* const& record_;
  const std::vector<KeyDef>& keys_;
  const std::vector<std::vector<int>>& keyFields_;
  const std::filesystem::path& explicitPath_;
  RecordId& current_;
  std::vector<unsigned char>& image_;
  RecordId& imageId_;
  const std::unique_ptr<KeyedFile::Cursor>& cursor_;
  std::uint64_t& version_;

  int keyCount() const { return file_.keyCount(); }
  std::filesystem::path path() const { return file_.path(); }
  std::string position(Key key) const { return file_.position(key); }
  std::string indexName(const KeyDef& kd) const { return file_.indexName(kd); }
  std::string uniqueIndexName(const KeyDef& kd) const { return file_.uniqueIndexName(kd); }
  void keepImage() { file_.keepImage(); }
  bool takeImage() { return file_.takeImage(); }
  void takeKeyValues() { file_.takeKeyValues(); }
};

}  // namespace files
