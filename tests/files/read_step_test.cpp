// A step of reads (beginReads .. endReads): the reads inside it give exactly
// what the same reads give one by one, it holds one read transaction until it
// ends, and every change ends it, so no other station's write waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/files/file_fixture.h"

namespace {

using filetest::ItemFile;

#pragma pack(push, 1)
struct Word {
  std::int32_t ID;
  files::String<12> WORD;
  files::Decimal<2> GRP;
};
#pragma pack(pop)

rt::Layout wordLayout() {
  return {"WRD",
          sizeof(Word),
          {{"WRD:ID", rt::FieldType::Long, offsetof(Word, ID), 4},
           {"WRD:WORD", rt::FieldType::String, offsetof(Word, WORD), 12},
           {"WRD:GRP", rt::FieldType::Decimal, offsetof(Word, GRP), 2}}};
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Equal words in every case (a key with duplicates), a unique key of one
// component, and a unique key of two.
std::vector<files::KeyDef> wordKeys() {
  return {{"WRD:KEY_WORD", "", {"WRD:WORD"}, false, true},
          {"WRD:KEY_ID", "", {"WRD:ID"}, true, false},
          {"WRD:KEY_GRPWORD", "", {"WRD:GRP", "WRD:WORD"}, true, true}};
}

class ReadStep : public ::testing::Test {
 protected:
  TempFolder folder;
  Word rec{};
  files::KeyedFile file{"WORDS", wordLayout(), &rec, wordKeys()};
  std::vector<std::string> vocabulary = {"apple", "Apple", "APPLE", "banana", "Banana",
                                         "cherry", "date", "Date", "DATE", "elder",
                                         "Fig", "fig", "grape"};
  std::vector<std::string> added;  // the words in the order they were added

  void SetUp() override {
    ASSERT_TRUE(file.create());
    ASSERT_TRUE(file.open()) << files::errorCode();
    ASSERT_TRUE(files::begin({&file}));
    std::set<std::pair<int, std::string>> used;  // the unique (GRP, WORD) key ignores case
    int id = 0;
    for (int round = 0; round < 4; ++round)
      for (std::size_t w = 0; w < vocabulary.size(); ++w) {
        int grp = static_cast<int>((w + round) % 3);
        if (!used.insert({grp, lower(vocabulary[w])}).second) continue;
        rec.ID = ++id * 7 % 101;  // record numbers and IDs in different orders
        rec.WORD = vocabulary[w];
        rec.GRP = grp;
        ASSERT_TRUE(file.add()) << files::errorText() << " " << files::driverErrorText();
        added.push_back(vocabulary[w]);
      }
    ASSERT_TRUE(files::commit());
  }
  void TearDown() override { file.close(); }

  files::Key key(int n) { return {&file, n}; }

  // Positions of every record in a key, in key order.
  std::vector<std::string> positions(files::Key k) {
    std::vector<std::string> out;
    file.set(k);
    while (file.next()) out.push_back(file.position(k));
    return out;
  }

  // A script of positionings and reads; what each gave, as text. With
  // `inSteps` the script runs in steps of reads, broken at random places.
  std::string run(files::Key k, unsigned seed, bool inSteps) {
    std::vector<std::string> pos = positions(k);
    std::mt19937 random(seed);
    std::string trace;
    if (inSteps) file.beginReads();
    for (int i = 0; i < 300; ++i) {
      int op = static_cast<int>(random() % 17);
      bool ok = false;
      std::string what;
      switch (op) {
        case 0: what = "set", ok = file.set(k); break;
        case 1: what = "setEnd", ok = file.setEnd(k); break;
        case 2: {
          const std::string& w = vocabulary[random() % vocabulary.size()];
          rec.WORD = w;
          rec.ID = static_cast<std::int32_t>(random() % 101);
          rec.GRP = static_cast<int>(random() % 3);
          what = "setAt " + w, ok = file.setAt(k);
          break;
        }
        case 3: what = "reset", ok = file.reset(k, pos[random() % pos.size()]); break;
        case 4: what = "reget", ok = file.reget(k, pos[random() % pos.size()]); break;
        case 5:
          // A step ends and the next begins (a browse returning to its caller).
          if (inSteps) file.endReads(), file.beginReads();
          continue;
        case 6: {
          // The record just read (a browse re-reading its highlighted row);
          // its buffer changed meanwhile, as a caller may change it.
          std::string here = file.position(k);
          rec.ID = -1;
          rec.WORD = "changed";
          what = "reget here", ok = file.reget(k, here);
          break;
        }
        default: {
          bool forward = op < 12;
          what = forward ? "next" : "previous";
          ok = forward ? file.next() : file.previous();
          break;
        }
      }
      trace += what + (ok ? " " + std::to_string(rec.ID) + rec.WORD.str() : " fails " + std::to_string(files::errorCode())) + "\n";
    }
    if (inSteps) file.endReads();
    return trace;
  }
};

}  // namespace

TEST_F(ReadStep, ReadsInAStepGiveWhatSingleReadsGive) {
  for (int k : {1, 2, 3}) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
      std::string single = run(key(k), seed, false);
      std::string stepped = run(key(k), seed, true);
      EXPECT_EQ(stepped, single) << "key " << k << ", seed " << seed;
    }
  }
}

TEST_F(ReadStep, EqualKeysStepThroughTheirGroupAndOnInBothDirections) {
  // The duplicates' key: each word's records in the order they were added,
  // whatever their case, then the next word.
  std::vector<std::string> order = added;
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  std::string expected;
  for (const std::string& w : order) expected += w + " ";
  file.beginReads();
  file.set(key(1));
  std::string forward, backward;
  while (file.next()) forward += rec.WORD.str() + " ";
  file.setEnd(key(1));
  while (file.previous()) backward = rec.WORD.str() + " " + backward;
  file.endReads();
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
}

// ---- the read transaction -------------------------------------------------------

class HeldReads : public ItemFile {
 protected:
  void SetUp() override {
    ItemFile::SetUp();
    for (int i = 1; i <= 20; ++i) ASSERT_TRUE(add(i % 4, "N" + std::to_string(100 + i), i));
  }
  std::string otherStation(const std::string& sql) {
    return filetest::stationWrites(folder, "ITEMS", sql);
  }
};

TEST_F(HeldReads, AStepHoldsItsReadTransactionUntilItEnds) {
  file.beginReads();
  // Nothing is held before the step's first read.
  EXPECT_EQ(otherStation("UPDATE \"ITEMS\" SET \"QTY\" = 500 WHERE \"NAME\" = 'N101'"), "ok");
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());
  EXPECT_EQ(int{rec.QTY}, 500) << "the step reads the file as it is when it starts";
  EXPECT_EQ(otherStation("UPDATE \"ITEMS\" SET \"QTY\" = 600 WHERE \"NAME\" = 'N102'"), "busy");
  ASSERT_TRUE(file.next());
  EXPECT_EQ(int{rec.QTY}, 2) << "the refused write left nothing";
  file.endReads();
  EXPECT_FALSE(file.readsHeld());
  EXPECT_EQ(otherStation("UPDATE \"ITEMS\" SET \"QTY\" = 700 WHERE \"NAME\" = 'N103'"), "ok");
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "N103");
  EXPECT_EQ(int{rec.QTY}, 700) << "the next read sees the other station's change";
}

TEST_F(HeldReads, EveryChangeEndsTheStep) {
  struct Case {
    const char* name;
    std::function<bool()> change;
  };
  const std::vector<Case> cases = {
      {"put", [this] { return rec.QTY = 42, file.put(); }},
      {"add", [this] { return add(9, "N999"); }},
      {"erase", [this] { return file.erase(); }},
      {"a transaction", [this] { return files::begin({&file}) && files::commit(); }},
      {"another user's put of the same file",
       [this] {
         filetest::Item other{};
         files::KeyedFile again{"ITEMS", filetest::itemLayout(), &other, filetest::itemKeys()};
         if (!again.open()) return false;
         files::Key name{&again, 1};
         other.NAME = "N110";
         bool ok = again.setAt(name) && again.next() && (other.QTY = 77, again.put());
         again.close();
         return ok;
       }},
      {"close", [this] { return file.close(), file.open(); }},
  };
  for (const Case& c : cases) {
    file.beginReads();
    ASSERT_TRUE(file.set(byName));
    ASSERT_TRUE(file.next());
    ASSERT_TRUE(file.next());
    EXPECT_TRUE(c.change()) << c.name << ": " << files::errorText() << " "
                                 << files::driverErrorText();
    EXPECT_FALSE(file.readsHeld()) << c.name;
    EXPECT_EQ(otherStation("UPDATE \"ITEMS\" SET \"QTY\" = \"QTY\" + 1"), "ok") << c.name;
    file.endReads();
  }
}

TEST_F(HeldReads, ReadsAfterAChangeInTheStepGoOnOneByOne) {
  file.beginReads();
  ASSERT_TRUE(file.set(byName));
  ASSERT_TRUE(file.next());  // N101
  rec.QTY = 11;
  ASSERT_TRUE(file.put());
  ASSERT_TRUE(file.next());
  EXPECT_EQ(rec.NAME.str(), "N102");
  EXPECT_EQ(otherStation("UPDATE \"ITEMS\" SET \"QTY\" = 0"), "ok") << "the step was over";
  ASSERT_TRUE(file.previous());
  EXPECT_EQ(rec.NAME.str(), "N101");
  EXPECT_EQ(int{rec.QTY}, 0);
}
