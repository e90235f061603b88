// A second station for the recipe database tests: another process that uses
// the same data files. Without a desk its message boxes answer their default
// button; the answers and results are printed for the test to read.
//
//   recipe_db_helper FOLDER put-name RECIPENO NAME   PutRecipe with a new name
//   recipe_db_helper FOLDER add RECIPENO NAME CODE   a new dessert
//   recipe_db_helper FOLDER delete RECIPENO          DeleteRecipe
//   recipe_db_helper FOLDER delete-all               DeleteRecipe on every recipe,
//                                                    printing "deleted N" after each
//                                                    ("failed ..." when one fails)
//   recipe_db_helper FOLDER bump RECIPENO TIMES      PutRecipe TIMES times, each adding 1 to
//                                                    the number that is the recipe's name,
//                                                    printing "bumped MS" after each one written
//                                                    ("refused MS" otherwise), MS the
//                                                    milliseconds the action took
//   recipe_db_helper FOLDER open                     opens RECIPE twice, printing
//                                                    "message TEXT" for every message
//   recipe_db_helper FOLDER open-all                 opens the four files as the advanced
//                                                    browse does (each missing one created
//                                                    empty), printing messages as open does
//   recipe_db_helper FOLDER reserve                  reserves a new recipe's number as
//                                                    the insert form does (a record
//                                                    with a blank name and code), prints
//                                                    "reserved N" and waits to be killed
//   recipe_db_helper FOLDER inserts                  inserts as the insert form does, for
//                                                    ever: reserve a number, name the
//                                                    recipe, and every other time delete
//                                                    it with DeleteRecipe (a commit over
//                                                    three files); for the kill campaign
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/recipe_db.h"
#include "platform/files/keyed_file.h"
#include "platform/runtime/backend.h"
#include "platform/runtime/messages.h"

namespace {

bool readRecipe(long no) {
  rt::clearRecord(RCP_LAYOUT, &RCP);
  RCP.RECIPENO = no;
  return RECIPE.setAt(RCP_KEY_RECIPENO) && RECIPE.next() &&
         static_cast<long>(RCP.RECIPENO) == no;
}

// Prints every message the station is shown, answering its default button.
class PrintedMessages : public rt::Backend {
 public:
  void modal(const rt::ModalRequest& r) override {
    std::printf("message %s\n", r.text.c_str());
    rt::answer(r.thread, r.defaultButton ? r.defaultButton : rt::BUTTON_OK);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  setvbuf(stdout, nullptr, _IONBF, 0);
  files::setDataFolder(argv[1]);
  std::string cmd = argv[2];
  static PrintedMessages printed;  // outlives whatever may still ask at exit
  if (cmd == "open" || cmd == "open-all") rt::setBackend(&printed);
  try {
    CheckOpen(RECIPE);
    if (cmd == "put-name" && argc == 5) {
      if (!readRecipe(std::atol(argv[3]))) return std::printf("missing\n"), 1;
      const KeptRecord<RCP_RECORD> kept = KeepRecipe();
      RCP.NAME = argv[4];
      std::printf("result %ld\n", PutRecipe(kept));
    } else if (cmd == "add" && argc == 6) {
      rt::clearRecord(RCP_LAYOUT, &RCP);
      RCP.RECIPENO = std::atol(argv[3]);
      RCP.NAME = argv[4];
      RCP.CODE = argv[5];
      RCP.TYPE = 3;
      bool added = RECIPE.add();
      std::printf("result %d\n", added ? 0 : files::errorCode());
      if (!added) return 1;
    } else if (cmd == "delete" && argc == 4) {
      if (!readRecipe(std::atol(argv[3]))) return std::printf("missing\n"), 1;
      std::printf("deleting %ld\n", static_cast<long>(RCP.RECIPENO));
      std::printf("result %ld\n", DeleteRecipe(KeepRecipe()));
    } else if (cmd == "bump" && argc == 5) {
      std::printf("started\n");
      for (long i = std::atol(argv[4]); i > 0; --i) {
        if (!readRecipe(std::atol(argv[3]))) return std::printf("missing\n"), 1;
        const KeptRecord<RCP_RECORD> kept = KeepRecipe();
        RCP.NAME = std::to_string(std::atol(RCP.NAME.str().c_str()) + 1);
        const auto t0 = std::chrono::steady_clock::now();
        const bool written = PutRecipe(kept) == 0;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s %.1f\n", written ? "bumped" : "refused", ms);
      }
    } else if (cmd == "delete-all") {
      std::printf("started\n");
      for (;;) {
        if (!RECIPE.set(RCP_KEY_RECIPENO) || !RECIPE.next()) {
          // The end of the file, or a read that failed (and says why).
          if (files::errorCode() == files::ERR_NO_RECORD) break;
          return std::printf("failed reading (%d)\n", files::errorCode()), 1;
        }
        long no = RCP.RECIPENO;
        if (DeleteRecipe(KeepRecipe()) != 0) return std::printf("failed %ld\n", no), 1;
        std::printf("deleted %ld\n", no);
      }
      std::printf("done\n");
    } else if (cmd == "open") {
      ReleaseFile(RECIPE);
      CheckOpen(RECIPE);
      std::printf("opened\n");
    } else if (cmd == "open-all") {
      for (files::KeyedFile* f : {&INGREDIENT, &INSTRUCTION, &MENU}) CheckOpen(*f);
      std::printf("opened\n");
      for (files::KeyedFile* f : {&INGREDIENT, &INSTRUCTION, &MENU}) ReleaseFile(*f);
    } else if (cmd == "reserve") {
      long next = RECIPE.setEnd(RCP_KEY_RECIPENO) && RECIPE.previous() ? RCP.RECIPENO + 1 : 1;
      rt::clearRecord(RCP_LAYOUT, &RCP);
      RCP.RECIPENO = next;
      if (!RECIPE.reserve()) return std::printf("failed %d\n", files::errorCode()), 1;
      std::printf("reserved %ld\n", next);
      for (;;) pause();  // a form left open, until the station is killed
    } else if (cmd == "inserts") {
      std::printf("started\n");
      for (unsigned long i = 0;; ++i) {
        long next = RECIPE.setEnd(RCP_KEY_RECIPENO) && RECIPE.previous() ? RCP.RECIPENO + 1 : 1;
        rt::clearRecord(RCP_LAYOUT, &RCP);
        RCP.RECIPENO = next;
        if (!RECIPE.reserve()) continue;  // another station took the number
        files::RecordId reserved = RECIPE.current();
        if (!RECIPE.get(reserved)) continue;
        RCP.NAME = "Dish " + std::to_string(::getpid()) + "-" + std::to_string(i);
        RCP.TYPE = 1;
        if (!RECIPE.put()) continue;
        if (i % 2 == 1 && readRecipe(next)) DeleteRecipe(KeepRecipe());
      }
    } else {
      return 2;
    }
    ReleaseFile(RECIPE);
  } catch (const rt::Halted& h) {
    std::printf("halted %s\n", h.text.c_str());
    return 3;
  }
  return 0;
}
