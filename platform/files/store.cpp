// The list of stores and the choice among them, and the file manager's
// operations over several files (transactions, files made together), each
// handed to the store they concern.
#include "platform/files/store.h"

#include "platform/runtime/scheduler.h"

namespace files {

using namespace detail;

Store& serverStore();  // keyed_server.cpp
Store& sqliteStore();  // sqlite_store.cpp

// The stores, in the order they are asked whether they take a file. The
// last takes every file.
const std::vector<Store*>& stores() {
  static const std::vector<Store*> all{&serverStore(), &sqliteStore()};
  return all;
}

Store& chooseStore(const KeyedFile& f) {
  const bool picked = !f.explicitPath_.empty();
  for (Store* s : stores())
    if (s->takes(picked)) return *s;
  return *stores().back();
}

StoreFile::StoreFile(Store& store, KeyedFile& f)
    : store_(store), file_(f), name_(f.name_), layout_(f.layout_), record_(f.record_), keys_(f.keys_),
      keyFields_(f.keyFields_), explicitPath_(f.explicitPath_), current_(f.current_), image_(f.image_),
      imageId_(f.imageId_), cursor_(f.cursor_), version_(f.version_) {}

namespace {

// The store a transaction over `files` is for: that of the first open one.
// With none open, the last store's begin reports it.
Store& storeOf(const std::vector<KeyedFile*>& files) {
  for (KeyedFile* f : files)
    if (f && StoreFile::of(*f)) return StoreFile::of(*f)->store();
  return *stores().back();
}

// The store whose transaction is active; else the last, which reports none.
Store& activeStore() {
  for (Store* s : stores())
    if (s->inTransaction()) return *s;
  return *stores().back();
}

// A thread that waits for the user holds no step of reads, even one its
// caller left open.
[[maybe_unused]] const bool gEndedAtEveryWait = (rt::detail::beforeEveryWait(&endAllReads), true);

}  // namespace

void detail::endAllReads() {
  for (Store* s : stores()) s->endAllReads();
}

bool begin(const std::vector<KeyedFile*>& files, int waitMs) { return storeOf(files).begin(files, waitMs); }
bool commit() { return activeStore().commit(); }
bool rollback() { return activeStore().rollback(); }

bool inTransaction() {
  for (Store* s : stores())
    if (s->inTransaction()) return true;
  return false;
}

bool createTogether(const std::vector<KeyedFile*>& files, const std::function<bool()>& fill,
                    KeyedFile*& found) {
  clearError();
  found = nullptr;
  if (files.empty() || inTransaction()) return fail(ERR_TRANSACTION);
  for (KeyedFile* f : files) {
    if (!f->explicitPath_.empty() || !validFileName(f->name())) return fail(ERR_ACCESS_DENIED);
    if (f->isOpen()) return fail(ERR_ALREADY_OPEN);
  }
  return chooseStore(*files.front()).createTogether(files, fill, found);
}

}  // namespace files
