// The recipe database. Four keyed files with program-wide record
// buffers and use counts, the rule by which windows open and release them,
// and the record actions that keep related records consistent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"

// ---- records (byte layouts) -------------------------------------------------
#pragma pack(push, 1)
struct RCP_RECORD {
  files::Decimal<3> RECIPENO;  // recipe number, picture "N_5"
  files::String<20> NAME;
  files::String<5> CODE;
  files::Decimal<1> TYPE;  // 1 main, 2 side, 3 dessert
};
struct ING_RECORD {
  files::Decimal<3> RECIPENO;  // owning recipe
  files::String<15> INGREDIENT;
  files::String<8> MEASURE;
  files::Decimal<2> QUANTITY;
};
struct INS_RECORD {
  files::Decimal<3> RECIPENO;  // owning recipe
  files::Decimal<2> STEP;      // picture "N2"
  files::String<20> INSTRUCTION;
};
struct MEN_RECORD {
  std::int32_t DATE;  // day number of the standard date, picture "D1"
  files::Decimal<3> MAINRCPNO;
  files::Decimal<3> SIDERCPNO;
  files::Decimal<3> DESSERTRCPNO;
};
#pragma pack(pop)
static_assert(sizeof(RCP_RECORD) == 29 && offsetof(RCP_RECORD, CODE) == 23 &&
              offsetof(RCP_RECORD, TYPE) == 28);
static_assert(sizeof(ING_RECORD) == 28 && offsetof(ING_RECORD, MEASURE) == 18 &&
              offsetof(ING_RECORD, QUANTITY) == 26);
static_assert(sizeof(INS_RECORD) == 25 && offsetof(INS_RECORD, INSTRUCTION) == 5);
static_assert(sizeof(MEN_RECORD) == 13 && offsetof(MEN_RECORD, DESSERTRCPNO) == 10);

// Courses of RCP.TYPE.
enum : int { RECIPE_MAIN = 1, RECIPE_SIDE = 2, RECIPE_DESSERT = 3 };

// ---- record buffers (program-wide, shared by every thread) ----------------
extern RCP_RECORD RCP;
extern ING_RECORD ING;
extern INS_RECORD INS;
extern MEN_RECORD MEN;

// Field descriptions, for the browse engine and the forms.
extern const rt::Layout RCP_LAYOUT;
extern const rt::Layout ING_LAYOUT;
extern const rt::Layout INS_LAYOUT;
extern const rt::Layout MEN_LAYOUT;

// ---- files and keys -------------------------------------------------------
// Stored as RECIPE.db, INGREDIENT.db, INSTRUCTION.db and MENU.db in the data
// folder (docs/data-files.md). Text key components are compared without
// regard to case, so a typed locator "b" finds "Beef Stew".
extern files::KeyedFile RECIPE;
extern files::KeyedFile INGREDIENT;
extern files::KeyedFile INSTRUCTION;
extern files::KeyedFile MENU;

inline constexpr files::Key RCP_KEY_RECIPENO{&RECIPE, 1};  // unique, primary
inline constexpr files::Key RCP_KEY_NAME{&RECIPE, 2};      // unique
inline constexpr files::Key RCP_KEY_CODE{&RECIPE, 3};      // unique
inline constexpr files::Key ING_KEY_INGREDIENT{&INGREDIENT, 1};  // duplicates
inline constexpr files::Key ING_KEY_MEASURE{&INGREDIENT, 2};     // duplicates
inline constexpr files::Key INS_KEY_STEP{&INSTRUCTION, 1};       // unique
inline constexpr files::Key MEN_KEY_DATE{&MENU, 1};              // unique, primary

// ---- use counts -----------------------------------------------------------
// Number of windows and actions that hold each file open; 0 at start.
extern long RECIPE_USECOUNT;
extern long INGREDIENT_USECOUNT;
extern long INSTRUCTION_USECOUNT;
extern long MENU_USECOUNT;
long& UseCount(const files::KeyedFile& file);

// Opens `file` for a window or an action: when its use count is 0 it opens
// the file (creating it when missing, asking to
// rebuild a damaged key, ending the program with the standard warnings and halt
// texts when the file cannot be used); then it adds 1 to the use count.
// `createAllowed` false shows warning 22 instead of creating (no caller of
// this program passes false).
void CheckOpen(files::KeyedFile& file, bool createAllowed = true);
// Subtracts 1 from the use count and closes the file when it reaches 0.
void ReleaseFile(files::KeyedFile& file);
// What the program prepares before its first open of a recipe file (the
// sample recipes of a first start): run once, by that open, so that none of
// it comes before the first window is shown.
void BeforeFirstOpen(std::function<void()> prepare);

// ---- records kept for editing ---------------------------------------------
// The record buffers and each file's current record are program-wide, and
// another window's thread runs, and may read the same file, whenever this
// one waits for its user. So a window that reads a record to change or
// delete it keeps the record as read and where it stands in the file's
// first key, taken at once after the read, and hands that to the record
// actions, which find the record again by it inside their transaction.
template <class Record>
struct KeptRecord {
  Record before{};       // the record as read, byte for byte
  std::string position;  // where it stands in the file's first key
};
// The record just read into the file's buffer: the buffer and the position
// of the file's current record.
KeptRecord<RCP_RECORD> KeepRecipe();
KeptRecord<ING_RECORD> KeepIngredient();
KeptRecord<INS_RECORD> KeepInstruction();
KeptRecord<MEN_RECORD> KeepMenu();

// ---- record actions: 0 done, 1 failed (the files are as they were) -------
// The kept record, with its ingredients and steps; the others alone.
long DeleteRecipe(const KeptRecord<RCP_RECORD>& kept);
long DeleteIngredient(const KeptRecord<ING_RECORD>& kept);
long DeleteInstruction(const KeptRecord<INS_RECORD>& kept);
long DeleteMenu(const KeptRecord<MEN_RECORD>& kept);
// Writes the record buffer over the kept record when the file still holds
// it as it was read (`kept.before`, byte for byte). Refused for a change by
// another station or window: the buffer then holds that version. Refused
// otherwise, the buffer keeps the values it was to write.
long PutRecipe(const KeptRecord<RCP_RECORD>& kept);
long PutIngredient(const KeptRecord<ING_RECORD>& kept);
long PutInstruction(const KeptRecord<INS_RECORD>& kept);
long PutMenu(const KeptRecord<MEN_RECORD>& kept);
