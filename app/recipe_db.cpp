// The recipe database: the four files' layouts, keys and record buffers,
// CheckOpen and ReleaseFile with their use counts, and the record actions
// (DeleteRecipe ... PutMenu), each in a short transaction of its own.
#include "app/recipe_db.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/standard_warning.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/scheduler.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_backend.h"

using rt::FieldType;

RCP_RECORD RCP;
ING_RECORD ING;
INS_RECORD INS;
MEN_RECORD MEN;

const rt::Layout RCP_LAYOUT{
    "RCP",
    sizeof(RCP_RECORD),
    {{"RCP:RECIPENO", FieldType::Decimal, offsetof(RCP_RECORD, RECIPENO), 3},
     {"RCP:NAME", FieldType::String, offsetof(RCP_RECORD, NAME), 20},
     {"RCP:CODE", FieldType::String, offsetof(RCP_RECORD, CODE), 5},
     {"RCP:TYPE", FieldType::Decimal, offsetof(RCP_RECORD, TYPE), 1}}};

const rt::Layout ING_LAYOUT{
    "ING",
    sizeof(ING_RECORD),
    {{"ING:RECIPENO", FieldType::Decimal, offsetof(ING_RECORD, RECIPENO), 3},
     {"ING:INGREDIENT", FieldType::String, offsetof(ING_RECORD, INGREDIENT), 15},
     {"ING:MEASURE", FieldType::String, offsetof(ING_RECORD, MEASURE), 8},
     {"ING:QUANTITY", FieldType::Decimal, offsetof(ING_RECORD, QUANTITY), 2}}};

const rt::Layout INS_LAYOUT{
    "INS",
    sizeof(INS_RECORD),
    {{"INS:RECIPENO", FieldType::Decimal, offsetof(INS_RECORD, RECIPENO), 3},
     {"INS:STEP", FieldType::Decimal, offsetof(INS_RECORD, STEP), 2},
     {"INS:INSTRUCTION", FieldType::String, offsetof(INS_RECORD, INSTRUCTION), 20}}};

const rt::Layout MEN_LAYOUT{
    "MEN",
    sizeof(MEN_RECORD),
    {{"MEN:DATE", FieldType::Long, offsetof(MEN_RECORD, DATE), 4},
     {"MEN:MAINRCPNO", FieldType::Decimal, offsetof(MEN_RECORD, MAINRCPNO), 3},
     {"MEN:SIDERCPNO", FieldType::Decimal, offsetof(MEN_RECORD, SIDERCPNO), 3},
     {"MEN:DESSERTRCPNO", FieldType::Decimal, offsetof(MEN_RECORD, DESSERTRCPNO), 3}}};

// The keys of the four files. Text components are compared without regard to case
// (the locators type lower-case letters).
files::KeyedFile RECIPE("RECIPE", RCP_LAYOUT, &RCP,
                        {{"RCP:KEY_RECIPENO", "RCP:Key_RecipeNo", {"RCP:RECIPENO"}, true, true},
                         // A recipe without a name or code yet (the one an insert
                         // reserves, or one saved without a code) blocks no other.
                         {"RCP:KEY_NAME", "RCP:Key_Name", {"RCP:NAME"}, true, true, true},
                         {"RCP:KEY_CODE", "RCP:Key_Code", {"RCP:CODE"}, true, true, true}});
files::KeyedFile INGREDIENT(
    "INGREDIENT", ING_LAYOUT, &ING,
    {{"ING:KEY_INGREDIENT", "ING:Key_Ingredient", {"ING:RECIPENO", "ING:INGREDIENT"}, false, true},
     {"ING:KEY_MEASURE", "ING:Key_Measure", {"ING:RECIPENO", "ING:MEASURE"}, false, true}});
files::KeyedFile INSTRUCTION(
    "INSTRUCTION", INS_LAYOUT, &INS,
    {{"INS:KEY_STEP", "INS:Key_Step", {"INS:RECIPENO", "INS:STEP"}, true, true}});
files::KeyedFile MENU("MENU", MEN_LAYOUT, &MEN,
                      {{"MEN:KEY_DATE", "MEN:Key_Date", {"MEN:DATE"}, true, true}});

// The buffers start blank, as the system's records do.
[[maybe_unused]] static const bool buffersCleared = [] {
  rt::clearRecord(RCP_LAYOUT, &RCP);
  rt::clearRecord(ING_LAYOUT, &ING);
  rt::clearRecord(INS_LAYOUT, &INS);
  rt::clearRecord(MEN_LAYOUT, &MEN);
  return true;
}();

long RECIPE_USECOUNT = 0;
long INGREDIENT_USECOUNT = 0;
long INSTRUCTION_USECOUNT = 0;
long MENU_USECOUNT = 0;

long& UseCount(const files::KeyedFile& file) {
  if (&file == &INGREDIENT) return INGREDIENT_USECOUNT;
  if (&file == &INSTRUCTION) return INSTRUCTION_USECOUNT;
  if (&file == &MENU) return MENU_USECOUNT;
  return RECIPE_USECOUNT;
}

namespace {

constexpr int kLockWaitMs = 2000;

void endProgram(const char* text) { rt::halt(HALT_FILE_ERROR, text); }

// Step 3 of CheckOpen: create the file empty, then open it.
void createFile(files::KeyedFile& file, bool createAllowed) {
  if (!createAllowed) {
    StandardWarning(WARN_CREATE_NOT_ALLOWED, file.name());
    endProgram("File Creation Error!");  // warning 22 halts already
  }
  if (!file.create()) StandardWarning(WARN_CREATE_ERROR, file.name());  // halts
  if (!file.open()) StandardWarning(WARN_OPEN_CREATED_ERROR, file.name());  // halts
}

// A file this user cannot change is said once a run, when it is opened,
// rather than at the first save that fails.
void warnIfReadOnly(files::KeyedFile& file) {
  static std::set<std::string> warned;
  if (!file.readOnly() || !warned.insert(file.name()).second) return;
  rt::message(file.name() + " can be read but not changed: its file or its folder is read-only.|"
                            "Changes to it will not be saved.",
              "Read-Only File", rt::Icon::Exclamation, rt::BUTTON_OK);
}

bool askToCopy(const std::string& name) {
  return rt::message(name + " is damaged: some of its records cannot be read.|Copy every record that can still be "
                            "read into a new " + name + " file? The damaged file is kept beside it.",
                     "Damaged File", rt::Icon::Exclamation, rt::BUTTON_YES | rt::BUTTON_NO,
                     rt::BUTTON_YES) == rt::BUTTON_YES;
}

// Copies what can be read of a closed file with damaged records into a new
// file. True when the new file is there; `said` is what the user is told.
bool copyReadable(files::KeyedFile& file, std::string& said) {
  const std::string name = file.name();
  files::KeyedFile::Salvaged s;
  if (!file.salvage(s)) return false;
  said = std::to_string(s.copied) + " records of " + name + " were copied into a new file.";
  if (s.refused > 0)
    said += " " + std::to_string(s.refused) + " more could not be: another record had the same key.";
  said += "|The damaged file is kept as " + s.kept.filename().string() + ".";
  return true;
}

void tellCopied(const std::string& said) { rt::message(said, "Damaged File", rt::Icon::Asterisk, rt::BUTTON_OK); }

// A file with damaged records: offered to be copied, as far as it can be
// read, into a new file. True when the new file is there.
bool offerSalvage(files::KeyedFile& file) {
  std::string said;
  if (!askToCopy(file.name()) || !copyReadable(file, said)) return false;
  tellCopied(said);
  return true;
}

// Steps 1 and 2 of CheckOpen.
void openFile(files::KeyedFile& file, bool createAllowed) {
  file.open();
  bool rebuilt = false;
  for (;;) {
    int code = files::errorCode();
    if (code == 0 || code == files::ERR_ALREADY_OPEN) {
      warnIfReadOnly(file);
      return;
    }
    if (code == files::ERR_DAMAGED && !rebuilt && offerSalvage(file)) {
      file.open();
      rebuilt = true;
      continue;
    }
    if (!rebuilt) {
      if (code == files::ERR_NOT_FOUND) {
        createFile(file, createAllowed);
        return;
      }
      if (code == files::ERR_INVALID_KEY) {
        // "No" ends the program with "Invalid Key!"
        StandardWarning(WARN_INVALID_KEY, file.name());
        if (!file.rebuildKeys()) StandardWarning(WARN_KEY_REBUILD_ERROR, file.name());  // halts
        file.open();
        rebuilt = true;  // any error left now is the general case
        continue;
      }
      if (code == files::ERR_INVALID_FILE)
        StandardWarning(WARN_INVALID_FILE, file.name());  // halts
    }
    // General case.
    StandardWarning(WARN_ACCESS_ERROR, file.name());
    endProgram("Disk Error");
  }
}

// ---- damage found while the file is open ----------------------------------
// The check in the background, or an operation that meets damage, tells of
// it as it is found; a thread that holds a recipe file keeps a watch on its
// top window, and that window's look offers what the next open would offer
// (the copy of the readable records, or the rebuild of the keys), once.

std::mutex gFoundLock;
// Never destroyed: a background check may tell of damage while the process
// ends and the statics go.
std::vector<std::filesystem::path>& gFound = *new std::vector<std::filesystem::path>;  // told, not yet offered
std::set<int>& gDamageWatches = *new std::set<int>;  // the watches to ask for a look

struct HolderWatch {
  int window = 0;
  int watch = 0;
};
std::map<int, long> gHeldBy;             // runtime thread -> files it holds
std::map<int, HolderWatch> gWatchOf;     // runtime thread -> its watch

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  return a == b || std::filesystem::equivalent(a, b, ec);
}

void offerFoundDamage(files::KeyedFile& file) {
  const std::string name = file.name();
  int code = files::damageKnown(file.path());
  if (code == files::ERR_INVALID_KEY) {
    StandardWarning(WARN_INVALID_KEY, name);  // "No" ends the program with "Invalid Key!"
    if (!file.rebuildKeys()) StandardWarning(WARN_KEY_REBUILD_ERROR, name);  // halts
    return;
  }
  // "No" leaves the file as it is: the operations that meet the damage fail,
  // and its next open offers the copy again.
  if (code != files::ERR_DAMAGED || !askToCopy(name)) return;
  // Closed and open again before anything waits for the user: the other
  // windows that use the file never meet it closed.
  file.close();
  std::string said;
  if (!copyReadable(file, said)) {
    StandardWarning(WARN_ACCESS_ERROR, name);
    endProgram("Disk Error");
  }
  openFile(file, true);
  tellCopied(said);
}

void lookForFoundDamage(rt::Window&) {
  std::vector<std::filesystem::path> found;
  {
    std::lock_guard lk(gFoundLock);
    found.swap(gFound);
  }
  for (files::KeyedFile* f : {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU}) {
    if (UseCount(*f) == 0 || !f->isOpen()) continue;  // the next open offers it
    const std::filesystem::path p = f->path();
    if (std::any_of(found.begin(), found.end(), [&](const auto& q) { return sameFile(p, q); }))
      offerFoundDamage(*f);
  }
}

void toldOfDamage(const std::filesystem::path& p) {
  std::lock_guard lk(gFoundLock);
  gFound.push_back(p);
  for (int id : gDamageWatches) rt::lookSoon(id);
}

// Before a thread that holds recipe files waits for its user: its top window
// watches for damage told meanwhile.
void watchWhileHeld() {
  const int t = rt::thread();
  auto held = gHeldBy.find(t);
  auto w = gWatchOf.find(t);
  if (w != gWatchOf.end() && held == gHeldBy.end()) {
    std::lock_guard lk(gFoundLock);
    gDamageWatches.erase(w->second.watch);
    rt::unwatch(w->second.watch);
    gWatchOf.erase(w);
    w = gWatchOf.end();
  }
  if (held == gHeldBy.end() || w != gWatchOf.end()) return;
  rt::Window* top = rt::topWindow(t);
  if (!top) return;
  HolderWatch hw{top->id(), rt::watch(*top, lookForFoundDamage)};
  gWatchOf[t] = hw;
  std::lock_guard lk(gFoundLock);
  gDamageWatches.insert(hw.watch);
  if (!gFound.empty()) rt::lookSoon(hw.watch);
}

// A window's watches end when it closes: its thread's next wait watches
// from its top window then.
void windowClosed(rt::Window& closed) {
  for (auto it = gWatchOf.begin(); it != gWatchOf.end(); ++it)
    if (it->second.window == closed.id()) {
      std::lock_guard lk(gFoundLock);
      gDamageWatches.erase(it->second.watch);
      gWatchOf.erase(it);
      return;
    }
}

// On the first open, once the runtime's own tables are there.
void tellDamageFound() {
  static const bool installed = [] {
    files::tellDamage(toldOfDamage);
    rt::detail::beforeEveryWait(&watchWhileHeld);
    rt::addWindowClosedHook(windowClosed);
    return true;
  }();
  (void)installed;
}

void releaseChildren() {
  ReleaseFile(INGREDIENT);
  ReleaseFile(INSTRUCTION);
}

// Deletes every child of recipe `recipeNo` in `file` along `key`, whose
// buffer's first key component is the recipe number. False when a read or a
// delete failed (the last error says why).
template <class Record>
bool deleteChildren(files::KeyedFile& file, files::Key key, Record& buffer,
                    const rt::Layout& layout, std::int64_t recipeNo) {
  rt::clearRecord(layout, &buffer);
  buffer.RECIPENO = recipeNo;
  rt::clearField(layout.fields[static_cast<std::size_t>(layout.find(
                     key.file->keyDef(key.number).components[1]))],
                 &buffer, -1);
  if (!file.setAt(key)) return false;
  for (;;) {
    if (!file.next()) return files::errorCode() == files::ERR_NO_RECORD;  // end of file
    if (static_cast<std::int64_t>(buffer.RECIPENO) != recipeNo) return true;
    if (!file.erase()) return false;
  }
}

// DeleteIngredient, DeleteInstruction, DeleteMenu.
long deleteOne(files::KeyedFile& file, files::Key key, const std::string& position) {
  if (!files::begin({&file}, kLockWaitMs)) {
    StandardWarning(WARN_DELETE_ERROR, file.name());
    return 1;
  }
  if (!file.reget(key, position) || !file.erase()) {
    // Rolled back before the box, so no lock is held while the user reads it;
    // the error is kept for the box's text.
    files::rollback();
    StandardWarning(WARN_DELETE_ERROR, file.name());
    return 1;
  }
  if (!files::commit()) {
    StandardWarning(WARN_DELETE_ERROR, file.name());
    return 1;
  }
  return 0;
}

// PutRecipe, PutIngredient, PutInstruction, PutMenu. The position is the
// caller's (step 1 was taken when it read the record).
long putOne(files::KeyedFile& file, files::Key key, const void* before, const std::string& position) {
  const std::size_t size = file.layout().size;
  auto* buffer = static_cast<unsigned char*>(file.record());
  std::vector<unsigned char> local(buffer, buffer + size);  // 2
  // Other windows may read into the buffer while a warning is up: it gets
  // the values to write back afterwards.
  auto refuse = [&](std::string_view cause) {
    StandardWarning(WARN_UPDATE_ERROR, cause);
    std::memcpy(buffer, local.data(), size);
    return 1L;
  };
  if (!files::begin({&file}, kLockWaitMs)) return refuse(file.name());  // 3
  if (!file.reget(key, position)) {                                      // 4, 5
    // Gone, or its key changed. A wait for another station's lock on the
    // record that ran out, or a lost connection, changed nothing: the
    // cause is the file, as for any other failure of the action.
    const bool gone = files::errorCode() == files::ERR_RECORD_NOT_FOUND;
    files::rollback();
    return refuse(gone ? "Record Changed/Deleted by Another Station" : file.name());
  }
  if (std::memcmp(buffer, before, size) != 0) {  // 6
    files::rollback();                           // no error is set: "changed by another station"
    StandardWarning(WARN_UPDATE_ERROR, "Record Changed by Another Station");
    file.reget(key, position);  // the buffer shows the other user's version
    return 1;
  }
  std::memcpy(buffer, local.data(), size);  // 7
  if (!file.put()) {
    files::rollback();
    return refuse(file.name());
  }
  if (!files::commit()) return refuse(file.name());
  return 0;
}

template <class Record>
KeptRecord<Record> keep(const files::KeyedFile& file, files::Key firstKey) {
  KeptRecord<Record> k;
  std::memcpy(&k.before, file.record(), sizeof(Record));
  k.position = file.position(firstKey);
  return k;
}

}  // namespace

namespace {
std::function<void()> gBeforeFirstOpen;
}  // namespace

void BeforeFirstOpen(std::function<void()> prepare) { gBeforeFirstOpen = std::move(prepare); }

void CheckOpen(files::KeyedFile& file, bool createAllowed) {
  tellDamageFound();
  if (gBeforeFirstOpen) {
    std::function<void()> prepare = std::move(gBeforeFirstOpen);
    gBeforeFirstOpen = nullptr;
    prepare();
  }
  long& uses = UseCount(file);
  if (uses == 0) openFile(file, createAllowed);
  ++uses;
  if (rt::thread() > 0) ++gHeldBy[rt::thread()];
}

void ReleaseFile(files::KeyedFile& file) {
  long& uses = UseCount(file);
  if (uses > 0) --uses;
  if (uses == 0) file.close();
  if (auto it = gHeldBy.find(rt::thread()); it != gHeldBy.end() && --it->second <= 0) gHeldBy.erase(it);
}

KeptRecord<RCP_RECORD> KeepRecipe() { return keep<RCP_RECORD>(RECIPE, RCP_KEY_RECIPENO); }
KeptRecord<ING_RECORD> KeepIngredient() { return keep<ING_RECORD>(INGREDIENT, ING_KEY_INGREDIENT); }
KeptRecord<INS_RECORD> KeepInstruction() { return keep<INS_RECORD>(INSTRUCTION, INS_KEY_STEP); }
KeptRecord<MEN_RECORD> KeepMenu() { return keep<MEN_RECORD>(MENU, MEN_KEY_DATE); }

long DeleteRecipe(const KeptRecord<RCP_RECORD>& kept) {
  CheckOpen(INGREDIENT);                                      // 2
  CheckOpen(INSTRUCTION);
  if (!files::begin({&RECIPE, &INGREDIENT, &INSTRUCTION}, kLockWaitMs)) {  // 3
    StandardWarning(WARN_DELETE_ERROR, "RECIPE");
    releaseChildren();
    return 1;
  }
  bool ok = RECIPE.reget(RCP_KEY_RECIPENO, kept.position);  // 1, 4 (gone: nothing to delete)
  const std::int64_t recipeNo = RCP.RECIPENO;
  ok = ok && deleteChildren(INGREDIENT, ING_KEY_INGREDIENT, ING, ING_LAYOUT, recipeNo);  // 5
  ok = ok && deleteChildren(INSTRUCTION, INS_KEY_STEP, INS, INS_LAYOUT, recipeNo);      // 6
  ok = ok && RECIPE.erase();                                                            // 8
  if (!ok) {  // 7, 8
    files::rollback();
    StandardWarning(WARN_DELETE_ERROR, "RECIPE");
    releaseChildren();
    return 1;
  }
  if (!files::commit()) {
    StandardWarning(WARN_DELETE_ERROR, "RECIPE");
    releaseChildren();
    return 1;
  }
  releaseChildren();
  return 0;
}

long DeleteIngredient(const KeptRecord<ING_RECORD>& kept) {
  return deleteOne(INGREDIENT, ING_KEY_INGREDIENT, kept.position);
}
long DeleteInstruction(const KeptRecord<INS_RECORD>& kept) {
  return deleteOne(INSTRUCTION, INS_KEY_STEP, kept.position);
}
long DeleteMenu(const KeptRecord<MEN_RECORD>& kept) { return deleteOne(MENU, MEN_KEY_DATE, kept.position); }

long PutRecipe(const KeptRecord<RCP_RECORD>& kept) {
  return putOne(RECIPE, RCP_KEY_RECIPENO, &kept.before, kept.position);
}
long PutIngredient(const KeptRecord<ING_RECORD>& kept) {
  return putOne(INGREDIENT, ING_KEY_INGREDIENT, &kept.before, kept.position);
}
long PutInstruction(const KeptRecord<INS_RECORD>& kept) {
  return putOne(INSTRUCTION, INS_KEY_STEP, &kept.before, kept.position);
}
long PutMenu(const KeptRecord<MEN_RECORD>& kept) { return putOne(MENU, MEN_KEY_DATE, &kept.before, kept.position); }
