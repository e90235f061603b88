// The last error, the data folder, and a keyed file's life: declared, opened
// or created, closed, removed, each handed to the file's store (store.h).
// keyed_internal.h lists the other concerns' files.
#include "platform/files/keyed_file.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "platform/files/store.h"
#include "platform/runtime/messages.h"

namespace files {

using namespace detail;

// ---- the last error --------------------------------------------------------

namespace detail {

// One record serves the whole program, not one per file. Each failure replaces it whole, so a
// caller has to read the code, text and key before another file operation clears or overwrites
// them.
LastError gError;

// Returns false, as the other fail functions here do, so that a caller can record the error and
// leave in one statement, as in `return fail(ERR_NOT_OPEN)`.
bool fail(int code) { return failWith(code, 0, ""); }

// The driver's text may quote a damaged file's bytes ("near \"KEYB\xff\""):
// it reaches message boxes, so only printable text is kept.
bool failWith(int code, int driverCode, std::string driverText) {
  // Key and state are emptied too, so that a detail of an earlier failure is not reported with
  // this one.
  gError = LastError{code, driverCode, rt::printable(driverText), "", ""};
  return false;
}

bool failDriver(int driverCode, std::string text) {
  return failWith(ERR_DRIVER, driverCode, std::move(text));
}

// The limit quoted is the one on the value's own side of zero. In a three-byte packed decimal,
// which has five digits, 100000 is refused with "at most 99999".
bool fitsOrFail(const std::string& file, RecordId id, const rt::Field& f, std::int64_t v) {
  if (rt::fitsField(f, v)) return true;
  const std::int64_t limit = v > 0 ? rt::fieldMax(f) : rt::fieldMin(f);
  return failDoesNotFit("The number " + std::to_string(v) + " in " + f.name + " of " + file + " record " +
                        std::to_string(id) + " does not fit its field (" + (v > 0 ? "at most " : "at least ") +
                        std::to_string(limit) + ")");
}

// Keeps the name of the key that clashed for errorKey(). UPDATERECIPE falls back on it when its
// own search finds no clashing record.
bool failDuplicate(int driverCode, std::string text, std::string key) {
  gError = LastError{ERR_DUPLICATE, driverCode, rt::printable(text), rt::printable(key), ""};
  return false;
}

}  // namespace detail

int errorCode() { return gError.code; }

std::string errorText() {
  switch (gError.code) {
    case ERR_NONE: return "";
    case ERR_NOT_FOUND: return "File Not Found";
    case ERR_ACCESS_DENIED: return "Access Denied";
    case ERR_NO_RECORD: return "Record Not Available";
    case ERR_RECORD_NOT_FOUND: return "Record Not Found";
    case ERR_NOT_OPEN: return "File Not Open";
    case ERR_DUPLICATE: return "Creates Duplicate Key";
    case ERR_INVALID_KEY: return "Invalid Key File";
    case ERR_INVALID_FILE: return "Invalid Record Declaration";
    case ERR_DAMAGED: return "Damaged File";
    case ERR_ALREADY_OPEN: return "File Already Open";
    case ERR_TRANSACTION: return "Transaction Error";
    case ERR_DRIVER: return "File System Error";
  }
  // Reached by a code the switch does not list. A new ERR_ constant needs its own case above to
  // get a text.
  return "Unknown Error";
}

int driverErrorCode() { return gError.driverCode; }
// A state, when there is one, takes the place of the number. failDoesNotFit records driver code 0,
// so without the state the user would see just "0".
std::string driverErrorCodeText() {
  return gError.state.empty() ? std::to_string(gError.driverCode) : gError.state;
}
std::string driverErrorText() { return gError.driverText; }
std::string errorKey() { return gError.key; }
void clearError() {
  // Called by every operation: most find nothing to clear.
  if (gError.code == 0 && gError.driverCode == 0 && gError.driverText.empty() && gError.key.empty() &&
      gError.state.empty())
    return;
  gError = LastError{};
}

void setError(int code, int driverCode, std::string driverText) {
  failWith(code, driverCode, std::move(driverText));
}

bool failDoesNotFit(std::string text) {
  failWith(ERR_DRIVER, 0, std::move(text));
  // Has to follow failWith, which replaces the whole record and would wipe a state set earlier.
  gError.state = kDoesNotFitState;
  return false;
}

// ---- where the files live --------------------------------------------------

namespace {

std::filesystem::path gFolder;
bool gFolderSet = false;

}  // namespace

void setDataFolder(const std::filesystem::path& folder) {
  gFolder = folder;
  // An empty path withdraws an earlier choice, and dataFolder() goes back to the environment.
  gFolderSet = !folder.empty();
}

// The first source that answers wins: the folder set by the program, then the three environment
// variables in turn. A variable set to nothing counts as unset. Without HOME the path starts at
// the current directory. Nothing is cached, so a later change shows in the next call.
std::filesystem::path dataFolder() {
  if (gFolderSet) return gFolder;
  if (const char* d = std::getenv("VANTOR_DATA_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return std::filesystem::path(x) / "vantor-demo";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "vantor-demo";
}

// Accepts a bare name of 1 to 64 characters. No separator passes, and neither does a leading or
// trailing dot or a double one: "MENU-2.old" is accepted, "a/b", ".x" and "a..b" are not.
bool validFileName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  if (name.front() == '.' || name.back() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  return true;
}

std::string whereFilesLive() {
  for (Store* s : stores())
    if (s->takes(false)) return s->where();
  return dataFolder().string();
}


// ---- the file object -------------------------------------------------------

KeyedFile::KeyedFile(std::string name, const rt::Layout& layout, void* record,
                     std::vector<KeyDef> keys)
    : name_(std::move(name)), layout_(layout), record_(record), keys_(std::move(keys)),
      cursor_(std::make_unique<Cursor>()) {
  // Resolves each key's component names to field indexes once. keyFields_ runs parallel to keys_,
  // with the components in key order. A name the layout lacks throws here, when the file is
  // declared, and not at the first search.
  for (const KeyDef& k : keys_) {
    std::vector<int> idx;
    for (const std::string& c : k.components) {
      int i = layout_.find(c);
      if (i < 0) throw std::invalid_argument("key " + k.name + ": no field " + c);
      idx.push_back(i);
    }
    keyFields_.push_back(std::move(idx));
  }
}

void KeyedFile::setPath(const std::filesystem::path& p) { explicitPath_ = p; }
void KeyedFile::clearPath() { explicitPath_.clear(); }

// Worked out at each call, so a data folder set after the file was declared still counts. An
// explicit path overrides both folder and name.
std::filesystem::path KeyedFile::path() const {
  if (!explicitPath_.empty()) return explicitPath_;
  return dataFolder() / (name_ + std::string(kExtension));
}

bool KeyedFile::checkKey(Key key) const {
  // Key numbers start at 1, so keys_ is indexed by number - 1. A key made for another file is
  // refused even when its number would fit here.
  if (key.file != this || key.number < 1 || key.number > keyCount())
    return fail(ERR_RECORD_NOT_FOUND);
  return true;
}

bool KeyedFile::ensureOpen() const { return isOpen() ? true : fail(ERR_NOT_OPEN); }

KeyedFile::~KeyedFile() {
  // Program-wide files are destroyed at exit: the store leaves tidily.
  store_.reset();
}

// Gives the open store, or a new one for a closed file. The new one belongs to the caller's
// `made`, so the reference must not outlive that variable.
StoreFile& KeyedFile::handle(std::unique_ptr<StoreFile>& made) {
  if (store_) return *store_;
  made = chooseStore(*this).file(*this);
  return *made;
}

bool KeyedFile::exists() {
  std::unique_ptr<StoreFile> made;
  return handle(made).exists();
}

// ---- open, create, close, remove -------------------------------------------

bool KeyedFile::open() {
  clearError();
  if (isOpen()) return fail(ERR_ALREADY_OPEN);
  std::unique_ptr<StoreFile> s = chooseStore(*this).file(*this);
  // The store stays in a local until it has opened, so a failed open leaves the file closed and
  // its position untouched.
  if (!s->open()) return false;
  store_ = std::move(s);
  current_ = 0;
  image_.clear();
  imageId_ = 0;
  *cursor_ = Cursor{};
  return true;
}

// On a closed file the store made here goes away on return, so the file still has to be opened
// afterwards.
bool KeyedFile::create() {
  std::unique_ptr<StoreFile> made;
  return handle(made).create();
}

bool KeyedFile::readOnly() const { return store_ && store_->readOnly(); }

bool KeyedFile::rebuildKeys() {
  std::unique_ptr<StoreFile> made;
  return handle(made).rebuildKeys();
}

bool KeyedFile::salvage(Salvaged& out) {
  std::unique_ptr<StoreFile> made;
  return handle(made).salvage(out);
}

void KeyedFile::close() {
  // Closing a closed file changes nothing, not even the version.
  if (!store_) return;
  // The next connection counts other users' commits afresh; what happened
  // in between is not known, so it counts as a change.
  changesSeen_ = -1;
  ++version_;
  store_->close();
  store_.reset();
  current_ = 0;
  image_.clear();
  imageId_ = 0;
  *cursor_ = Cursor{};
}

bool KeyedFile::remove() {
  // Closed first, so that handle() makes a fresh store and the file is not removed through a
  // connection in use.
  close();
  std::unique_ptr<StoreFile> made;
  return handle(made).remove();
}

// ---- names and values, for every store ------------------------------------------

std::string detail::quoteId(std::string_view id) {
  std::string q = "\"";
  for (char c : id) {
    // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

std::string detail::upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool detail::iequal(std::string_view a, std::string_view b) { return upper(a) == upper(b); }

std::string detail::columnName(const rt::Field& f) {
  auto colon = f.name.rfind(':');
  return colon == std::string::npos ? f.name : f.name.substr(colon + 1);
}

std::string detail::selectList(const rt::Layout& layout) {
  // The record number comes first, so field i of the layout is result column i + 1.
  std::string sel = quoteId(kRecno);
  for (const rt::Field& f : layout.fields) sel += ", " + quoteId(columnName(f));
  return sel;
}

// "RCP:KEY_NAME" in RECIPE -> index "RECIPE_KEY_NAME".
std::string KeyedFile::indexName(const KeyDef& kd) const {
  auto colon = kd.name.rfind(':');
  return name_ + "_" + (colon == std::string::npos ? kd.name : kd.name.substr(colon + 1));
}

// The uniqueness of a key whose blank values repeat: "RECIPE_KEY_NAME_UNIQUE".
std::string KeyedFile::uniqueIndexName(const KeyDef& kd) const { return indexName(kd) + "_UNIQUE"; }

Value::Kind detail::valueKind(rt::FieldType t) {
  if (t == rt::FieldType::String) return Value::Text;
  if (t == rt::FieldType::Real) return Value::Real;
  // Every type but String and Real travels as an integer, packed decimals included.
  return Value::Int;
}

// Fills just the member that `kind` names, so a reader must look at `kind` first.
Value detail::fieldValue(const rt::Field& f, const void* rec) {
  Value v;
  v.kind = valueKind(f.type);
  if (v.kind == Value::Text)
    v.s = rt::fieldText(f, rec);
  else if (v.kind == Value::Real)
    v.d = rt::fieldReal(f, rec);
  else
    v.i = rt::fieldNumber(f, rec);
  return v;
}

}  // namespace files
