/*
 * Gives an empty data folder its four recipe files, filled from tab-separated text. MakeSampleData
 * first looks for existing files, then reads and checks all the tables in memory, and only then
 * lets createTogether run fillFiles. The rows pass through the program-wide buffers RCP, ING, INS
 * and MEN, overwriting them, so it belongs before any window uses those; main calls it before the
 * backend runs. The report receives one sentence for each outcome.
 */
#include "app/sample_data.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "app/recipe_db.h"
#include "platform/files/text_file.h"
#include "platform/runtime/picture.h"

namespace {

// A file that does not open gives ok false; one that opens but holds only blank or '#' lines gives
// ok true and no rows.
std::vector<std::vector<std::string>> readTable(const std::filesystem::path& p, bool& ok) {
  std::vector<std::vector<std::string>> rows;
  files::TextFile t;
  ok = t.open(p);
  std::string line;
  while (ok && t.next(line, 4096)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    // Two tabs in a row give an empty column, but a tab at the end of the line adds none: "7,
    // Soup, (empty), 1" split by tabs counts four, while "7, Soup, A" with a closing tab counts
    // three and fails the column check.
    std::stringstream ss(line);
    std::string c;
    while (std::getline(ss, c, '\t')) cols.push_back(c);
    rows.push_back(cols);
  }
  return rows;
}

// Reads leading digits only: "12x" gives 12, and empty or non-numeric text gives 0 without an
// error.
long number(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// The file that failed (null: making the files failed) and the error.
std::string failure(const files::KeyedFile* f) {
  // Uses the last file error, so call it before another file operation can replace that error.
  std::string e = (f ? f->name() : "making the files in " + files::whereFilesLive()) + ": error " +
                  std::to_string(files::errorCode()) + " " + files::errorText();
  if (files::errorCode() == files::ERR_DRIVER)
    e += ": " + files::driverErrorText() + " (" + files::driverErrorCodeText() + ")";
  return e;
}

struct Table {
  const char* file;
  int columns;
  std::vector<std::vector<std::string>> rows;
};
using Tables = Table[4];  // recipes, ingredients, steps, menus

bool readTables(const std::filesystem::path& textFolder, Tables& tables, std::string& report) {
  for (Table& t : tables) {
    bool ok = false;
    t.rows = readTable(textFolder / t.file, ok);
    if (!ok) {
      report = "cannot read " + (textFolder / t.file).string();
      return false;
    }
    // The count must match exactly, because fillFiles indexes the columns without checking them
    // again.
    for (const auto& r : t.rows)
      if (static_cast<int>(r.size()) != t.columns) {
        report = std::string(t.file) + ": a line without " + std::to_string(t.columns) + " columns";
        return false;
      }
  }
  return true;
}

// Adds the rows to the open files; `failed` names the file that refused one.
bool fillFiles(const Tables& tables, files::KeyedFile*& failed) {
  // Set ahead of each loop so that an early return already names the right file; it is null again
  // only after the last row.
  failed = &RECIPE;
  for (const auto& r : tables[0].rows) {
    // Clearing first keeps values of the previous row out of this one.
    rt::clearRecord(RCP_LAYOUT, &RCP);
    RCP.RECIPENO = number(r[0]);
    RCP.NAME = r[1];
    RCP.CODE = r[2];
    RCP.TYPE = number(r[3]);
    if (!RECIPE.add()) return false;
  }
  failed = &INGREDIENT;
  for (const auto& r : tables[1].rows) {
    rt::clearRecord(ING_LAYOUT, &ING);
    ING.RECIPENO = number(r[0]);
    ING.INGREDIENT = r[1];
    ING.MEASURE = r[2];
    ING.QUANTITY = number(r[3]);
    if (!INGREDIENT.add()) return false;
  }
  failed = &INSTRUCTION;
  for (const auto& r : tables[2].rows) {
    rt::clearRecord(INS_LAYOUT, &INS);
    INS.RECIPENO = number(r[0]);
    INS.STEP = number(r[1]);
    INS.INSTRUCTION = r[2];
    if (!INSTRUCTION.add()) return false;
  }
  failed = &MENU;
  for (const auto& r : tables[3].rows) {
    int y = 0, m = 0, d = 0;
    // Expects year-month-day, so "2001-5-9" gives 2001, 5 and 9; parts that cannot be read stay 0.
    std::sscanf(r[0].c_str(), "%d-%d-%d", &y, &m, &d);
    rt::clearRecord(MEN_LAYOUT, &MEN);
    MEN.DATE = static_cast<std::int32_t>(rt::dateFromYMD(y, m, d));
    MEN.MAINRCPNO = number(r[1]);
    MEN.SIDERCPNO = number(r[2]);
    MEN.DESSERTRCPNO = number(r[3]);
    // A date number of 0 is refused before the add, which makes the whole creation fail.
    if (MEN.DATE == 0 || !MENU.add()) return false;
  }
  failed = nullptr;
  return true;
}

}  // namespace

// True means the folder has recipe files, whether made now or found; false means reading or
// creating failed and the report says why.
bool MakeSampleData(const std::filesystem::path& textFolder, std::string& report) {
  const std::vector<files::KeyedFile*> all = {&RECIPE, &INGREDIENT, &INSTRUCTION, &MENU};
  // A quick look first: most starts find the files.
  for (files::KeyedFile* f : all) {
    if (f->exists()) {
      report = files::whereFilesLive() + " already holds " + f->name() + "; nothing changed";
      return true;
    }
  }
  Tables tables = {
      {"recipe.tsv", 4, {}}, {"ingredient.tsv", 4, {}}, {"instruction.tsv", 3, {}}, {"menu.tsv", 4, {}}};
  if (!readTables(textFolder, tables, report)) return false;
  // The four files appear whole or not at all: another first start filling
  // them at the same moment either finds this one's or keeps its own to
  // itself, and a failure leaves nothing behind, so the next start tries again.
  files::KeyedFile* failed = nullptr;
  files::KeyedFile* found = nullptr;
  // On success, found tells the two cases apart: null when this call made the files, else a file
  // that appeared since the quick look.
  if (!files::createTogether(all, [&] { return fillFiles(tables, failed); }, found)) {
    report = failure(failed);
    return false;
  }
  if (found) {
    report = files::whereFilesLive() + " already holds " + found->name() + "; nothing changed";
    return true;
  }
  report = "created " + std::to_string(tables[0].rows.size()) + " recipes, " +
           std::to_string(tables[1].rows.size()) + " ingredients, " +
           std::to_string(tables[2].rows.size()) + " steps and " +
           std::to_string(tables[3].rows.size()) + " menus in " + files::whereFilesLive();
  return true;
}
