// The ingredient and step row updaters. The two differ only in their file,
// their columns and their field check, so one procedure serves both,
// driven by a description of the row (RowKind).
//
// The edit controls show and write back a copy of the row's record kept
// here, not the shared record buffer, which another window may read into
// while the user types; the copy goes into the buffer just before a write.
#include "exercises/row_updaters.h"

#include <cstring>
#include <string>

#include "app/entry_rule.h"
#include "app/recipe_db.h"
#include "app/standard_warning.h"
#include "browse/editrow.h"
#include "browse/qnbrowse.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace {

constexpr int kLockWaitMs = 2000;

template <class Record>
struct RowKind {
  files::KeyedFile& file;
  Record& buffer;
  const rt::Layout& layout;
  files::Key firstKey;
  const char* recipeField;  // named when the recipe is gone
  int base;                 // EditBase
  std::int16_t columns;
  const std::int32_t* types;
  void (*startInsert)(Record& row, std::int64_t recipeNo);
  void (*configure)(rt::Window& w, Record& row);
  // At EditFieldLeft: true when the field just left cannot stay as it is.
  bool (*refused)(const Record& row, int control);
  KeptRecord<Record> (*keep)();  // the record just read
  long (*put)(const KeptRecord<Record>& kept);
  long (*erase)(const KeptRecord<Record>& kept);
};

template <class Record>
bool same(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// True when `mine` would give a key of the file that allows no duplicates
// a value another record than `self` (0: none) already has.
template <class Record>
bool duplicatesAKey(const RowKind<Record>& k, const Record& mine, files::RecordId self) {
  const Record keep = k.buffer;
  bool found = false;
  for (int n = 1; n <= k.file.keyCount() && !found; ++n) {
    const files::KeyDef& kd = k.file.keyDef(n);
    if (!kd.unique) continue;
    k.buffer = mine;
    if (!k.file.setAt({&k.file, n}) || !k.file.next()) continue;
    bool equal = true;
    for (const std::string& comp : kd.components) {
      const rt::Field& f = k.layout.fields[static_cast<std::size_t>(k.layout.find(comp))];
      if (rt::compareField(f, &k.buffer, &mine, kd.noCase) != 0) equal = false;
    }
    found = equal && k.file.current() != self;
  }
  k.buffer = keep;
  return found;
}

// A new row is added together with a look at its recipe, in one
// transaction: a recipe another station deleted gets no rows. The recipe
// is read again at its position, which holds it against another station's
// delete until the commit.
template <class Record>
bool addRow(const RowKind<Record>& k, std::int64_t recipeNo) {
  if (!files::begin({&RECIPE, &k.file}, kLockWaitMs)) return false;
  const RCP_RECORD keep = RCP;
  rt::clearRecord(RCP_LAYOUT, &RCP);
  RCP.RECIPENO = recipeNo;
  bool recipe = RECIPE.setAt(RCP_KEY_RECIPENO) && RECIPE.next() && RCP.RECIPENO == recipeNo;
  recipe = recipe && RECIPE.reget(RCP_KEY_RECIPENO, RECIPE.position(RCP_KEY_RECIPENO));
  const bool failed = !recipe && files::errorCode() != 0 && files::errorCode() != files::ERR_NO_RECORD &&
                      files::errorCode() != files::ERR_RECORD_NOT_FOUND;
  RCP = keep;
  if (failed) {  // a lock waited for in vain, a lost connection: not a recipe gone
    files::rollback();
    return false;
  }
  if (!recipe) {
    files::rollback();
    StandardWarning(WARN_NOT_IN_FILE, k.recipeField, "RECIPE");
    return false;
  }
  if (!k.file.add()) {
    files::rollback();
    return false;
  }
  return files::commit();
}

// One edit of a row, from the first call of the row editor to its last.
template <class Record>
struct RowEdit {
  const RowKind<Record>& k;
  rt::Window& w;
  bool inserting;
  std::int64_t recipeNo;
  Record row{};   // what the edit controls show and write back
  KeptRecord<Record> kept{};  // the record before the edit, and where a changed row stands
  files::RecordId self = 0;
  bool saved = false;

  // EditSave: writes the row; EditHold 1 takes the user back into it.
  void save() {
    qnb::EditHold = 0;
    if (same(row, kept.before)) {
      saved = true;  // nothing to write
      return;
    }
    for (;;) {
      bool written = false;
      if (duplicatesAKey(k, row, self)) {
        rt::message("Updating this record creates a duplicate entry!", "Duplicate Key Error", rt::Icon::Asterisk);
      } else {
        rt::setBusyCursor(true);
        k.buffer = row;
        written = inserting ? addRow(k, recipeNo) : k.put(kept) == 0;
        rt::setBusyCursor(false);
      }
      if (written) {
        k.buffer = row;
        saved = true;
        return;
      }
      switch (StandardWarning(WARN_CHANGE_RETRY)) {
        case rt::BUTTON_YES: continue;
        case rt::BUTTON_NO: return;
        default:
          qnb::EditHold = 1;  // the row stays in edit
          return;
      }
    }
  }

  // EditStopped before a save: EditHold 1 ends the edit, 0 goes back in.
  void stopped() {
    if (w.event() == rt::EVENT_SIZED || same(row, kept.before)) return;
    if (StandardWarning(WARN_CONFIRM_CANCEL) != rt::BUTTON_YES) qnb::EditHold = 0;
  }

  // The buffer as the browse reloads around it: the row as saved, or the
  // record as the file has it now.
  void leaveBuffer() {
    if (saved) {
      k.buffer = row;
    } else if (!inserting && !k.file.reget(k.firstKey, kept.position)) {
      k.buffer = kept.before;
    }
  }

  void bindControls() { k.configure(w, row); }
};

template <class Record>
long updateRow(const RowKind<Record>& k, int list, int request, const char* order, std::int64_t recipeNo) {
  rt::Window* win = rt::currentWindow();
  if (!win) return RESPONSE_CANCELLED;
  if (request == qnb::DeleteRequest) {
    // Another window may read the file while the box is up.
    const KeptRecord<Record> kept = k.keep();
    if (StandardWarning(WARN_CONFIRM_DELETE) != rt::BUTTON_OK) return RESPONSE_CANCELLED;
    for (;;) {
      if (!k.file.reget(k.firstKey, kept.position)) return RESPONSE_COMPLETED;  // gone already
      rt::setBusyCursor(true);
      long failed = k.erase(kept);
      rt::setBusyCursor(false);
      if (failed == 0) return RESPONSE_COMPLETED;
      if (StandardWarning(WARN_DELETE_RETRY) != rt::BUTTON_YES) return RESPONSE_CANCELLED;
    }
  }
  RowEdit<Record> e{k, *win, request == qnb::InsertRequest, recipeNo};
  e.kept = k.keep();
  e.row = k.buffer;
  if (e.inserting) k.startInsert(e.row, recipeNo);
  e.kept.before = e.row;
  if (!e.inserting) e.self = k.file.current();
  qnb::EditBase = static_cast<std::uint8_t>(k.base);
  do {
    QNB_EDITROW(list, k.columns, k.types, order);
    switch (qnb::EditState) {
      case qnb::EditConfigure:
        e.bindControls();
        break;
      case qnb::EditReady:
        // Controls kept from an earlier row showed that row's copy.
        e.bindControls();
        for (int c = 1; c <= k.columns; ++c) e.w.display(k.base - 1 + c);
        qnb::AbortKey = rt::KEY_ESC;
        qnb::SaveKey = rt::KEY_CTRLENTER;
        qnb::AbortControl = 0;
        qnb::SaveControl = 0;
        break;
      case qnb::EditFieldLeft:
        if (k.refused(e.row, qnb::EditLeftControl)) {
          rt::beep();
          e.w.select(qnb::EditLeftControl);
        }
        break;
      case qnb::EditSave:
        e.save();
        break;
      case qnb::EditStopped:
        e.stopped();
        break;
      default:
        break;
    }
  } while (qnb::EditState != qnb::EditIdle);
  e.leaveBuffer();
  return e.saved ? RESPONSE_COMPLETED : RESPONSE_CANCELLED;
}

// ---- the ingredient row ---------------------------------------------------------

const std::int32_t kIngredientTypes[3] = {qnb::CREATE_ENTRY, qnb::CREATE_DROPLIST, qnb::CREATE_SPIN};

void configureIngredient(rt::Window& w, ING_RECORD& row) {
  w.use(ING_EDIT_INGREDIENT, rt::Use::of(&row, ING_LAYOUT, "ING:INGREDIENT"));
  w.setPicture(ING_EDIT_INGREDIENT, "@S15");
  w.setTip(ING_EDIT_INGREDIENT, "Enter an Ingredient");
  w.use(ING_EDIT_MEASURE, rt::Use::of(&row, ING_LAYOUT, "ING:MEASURE"));
  w.setTip(ING_EDIT_MEASURE, "Select a Measure");
  w.setItems(ING_EDIT_MEASURE, ChoicesWithOwn("cup|gallon|lb|ounce|pint|Tbl|tsp", row.MEASURE.str()));
  w.setFormat(ING_EDIT_MEASURE, "32L@S8@");
  w.use(ING_EDIT_QUANTITY, rt::Use::of(&row, ING_LAYOUT, "ING:QUANTITY"));
  w.setTip(ING_EDIT_QUANTITY, "Select a Quantity");
  w.setRange(ING_EDIT_QUANTITY, 1, 99, 1);
}

const RowKind<ING_RECORD> kIngredientRow{
    INGREDIENT, ING, ING_LAYOUT, ING_KEY_INGREDIENT, "ING:RECIPENO", ING_EDIT_BASE, 3, kIngredientTypes,
    [](ING_RECORD& row, std::int64_t recipeNo) {
      row.RECIPENO = recipeNo;
      row.QUANTITY = 1;
    },
    configureIngredient,
    // A measure cannot be left blank.
    [](const ING_RECORD& row, int control) { return control == ING_EDIT_MEASURE && row.MEASURE.str().empty(); },
    KeepIngredient,
    PutIngredient,
    DeleteIngredient};

// ---- the step row ---------------------------------------------------------------

const std::int32_t kStepTypes[2] = {qnb::CREATE_SPIN, qnb::CREATE_ENTRY};

void configureStep(rt::Window& w, INS_RECORD& row) {
  w.use(INS_EDIT_STEP, rt::Use::of(&row, INS_LAYOUT, "INS:STEP"));
  w.setTip(INS_EDIT_STEP, "Select the Step Number");
  w.setRange(INS_EDIT_STEP, 1, 99, 1);
  w.use(INS_EDIT_INSTRUCTION, rt::Use::of(&row, INS_LAYOUT, "INS:INSTRUCTION"));
  w.setPicture(INS_EDIT_INSTRUCTION, "@S20");
  w.setTip(INS_EDIT_INSTRUCTION, "Enter Instructions for this step");
}

const RowKind<INS_RECORD> kStepRow{
    INSTRUCTION, INS, INS_LAYOUT, INS_KEY_STEP, "INS:RECIPENO", INS_EDIT_BASE, 2, kStepTypes,
    [](INS_RECORD& row, std::int64_t recipeNo) {
      row.RECIPENO = recipeNo;
      row.STEP = 1;
    },
    configureStep,
    [](const INS_RECORD&, int) { return false; },  // any step number and text will do
    KeepInstruction,
    PutInstruction,
    DeleteInstruction};

}  // namespace

void UpdateIngredientRow(int list, int request, int order, std::int64_t recipeNo) {
  RESPONSECODE = updateRow(kIngredientRow, list, request, order == 2 ? "2,3,1" : "1,2,3", recipeNo);
}

void UpdateStepRow(int list, int request, std::int64_t recipeNo) {
  RESPONSECODE = updateRow(kStepRow, list, request, "1,2", recipeNo);
}

std::string ChoicesWithOwn(const std::string& choices, const std::string& own) {
  if (own.empty() || ("|" + choices + "|").find("|" + own + "|") != std::string::npos) return choices;
  return choices + "|" + own;
}
