// Menu strings into item records, and item records into menus.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/win/menus.h"
#include "popup/qnpopup.h"

namespace {

// One element of a menu string as the parser should record it. Elements are numbered from 1. The
// level is the number of the sub-menu the element stands in, 0 for the top menu, and heads is the
// number of the sub-menu it opens, 0 for none. Sub-menus are numbered in the order they open, so a
// level is not a depth: in the list example "Del Sub1" has level 3 although it is nested one deep.
struct Expect {
  int number;
  std::string label;
  int level;
  int heads = 0;
  bool separator = false;
  bool checkable = false;
};

// A handle no window of these tests is given; the fixture clears its items.
constexpr win::HWND kControl = 0xFF00;

// QNP_ITEMS is shared by the whole program, so the fixture works on the entries of kControl alone
// and takes them out after each test. A test that parses for another handle has to erase those
// items itself.
class Parse : public ::testing::Test {
 protected:
  void TearDown() override { clear(); }
  static void clear() {
    std::erase_if(QNP_ITEMS, [](const QNP_ITEM& i) { return i.Handle == kControl; });
  }
  // Gives copies in the order of QNP_ITEMS, which the tests compare by index. A change made to a
  // copy does not reach the build; tests that set flags or hide an item go through QNP_FINDITEM
  // instead.
  static std::vector<QNP_ITEM> items() {
    std::vector<QNP_ITEM> out;
    for (const QNP_ITEM& i : QNP_ITEMS)
      if (i.Handle == kControl) out.push_back(i);
    return out;
  }
};

// One menu string with the sub-menu count QNP_PARSE should return and the records it should leave.
// The name goes into the trace of a failing check.
struct Case {
  const char* name;
  std::string menu;
  int subMenus;
  std::vector<Expect> items;
};

// Each row fixes one rule of the syntax. For "A|B|[C|D|[E]]|F", the last "]" of "[E]]" closes
// sub-menu 2 and is cut, the other one stays in the label "E]", and F therefore lands on level 1
// and not on 0. In "x|[a ] |b]|c" the blank after the bracket keeps sub-menu 1 open, so b is still
// on level 1 and its own bracket closes it.
const std::vector<Case> kCases = {
    {"the list example",
     "List &Insert|[Ins Sub1|Ins Sub2|[Ins Sub2-1|Ins Sub2-2|Ins Sub2-3]|Ins Sub3]|List &Change|List "
     "&Delete|[Del Sub1|Del Sub2|Del Sub3|-|DelSub4%CHK]|-|List &Other%CHK",
     3,
     {{1, "List &Insert", 0, 1},
      {2, "Ins Sub1", 1},
      {3, "Ins Sub2", 1, 2},
      {4, "Ins Sub2-1", 2},
      {5, "Ins Sub2-2", 2},
      {6, "Ins Sub2-3", 2},
      {7, "Ins Sub3", 1},
      {8, "List &Change", 0},
      {9, "List &Delete", 0, 3},
      {10, "Del Sub1", 3},
      {11, "Del Sub2", 3},
      {12, "Del Sub3", 3},
      {13, "-", 3, 0, true},
      {14, "DelSub4", 3, 0, false, true},
      {15, "-", 0, 0, true},
      {16, "List &Other", 0, 0, false, true}}},
    {"empty string", "", 0, {{1, "", 0}}},
    {"trailing bar", "One|Two|", 0, {{1, "One", 0}, {2, "Two", 0}, {3, "", 0}}},
    {"brackets inside an element are text", "a[b|c]d|e", 0, {{1, "a[b", 0}, {2, "c]d", 0}, {3, "e", 0}}},
    {"bracket with blanks before the bar is cut but closes nothing", "x|[a ] |b]|c", 1,
     {{1, "x", 0, 1}, {2, "a ", 1}, {3, "b", 1}, {4, "c", 0}}},
    {"closing with no sub-menu open stays at the top", "a]|b]|c", 0, {{1, "a", 0}, {2, "b", 0}, {3, "c", 0}}},
    {"two closing brackets close one level and keep one", "A|B|[C|D|[E]]|F", 2,
     {{1, "A", 0}, {2, "B", 0, 1}, {3, "C", 1}, {4, "D", 1, 2}, {5, "E]", 2}, {6, "F", 1}}},
    {"first element of a sub-menu heads nothing", "A|[B|[C]|D]|E", 2,
     {{1, "A", 0, 1}, {2, "B", 1}, {3, "C", 2}, {4, "D", 1}, {5, "E", 0}}},
    {"string beginning with a bracket", "[a|b]|c", 1, {{1, "a", 1}, {2, "b", 1}, {3, "c", 0}}},
    {"last element beginning with a bracket loses its last character", "a|[bc", 1,
     {{1, "a", 0, 1}, {2, "b", 1}}},
    {"last element's closing bracket, trailing blanks ignored", "a|[bc]   ", 1,
     {{1, "a", 0, 1}, {2, "bc", 1}}},
    {"check marker in any case and anywhere", "Buttom&3%chk|%ChKy|Ab%CHKcd|x%CH|a%x%CHK|%CHK", 0,
     {{1, "Buttom&3", 0, 0, false, true},
      {2, "y", 0, 0, false, true},
      {3, "Abcd", 0, 0, false, true},
      {4, "x%CH", 0},
      {5, "a%x%CHK", 0},
      {6, "", 0, 0, false, true}}},
    {"separators, leading blanks ignored", "  -x|a-|-%chk", 0,
     {{1, "  -x", 0, 0, true}, {2, "a-", 0}, {3, "-", 0, 0, true, true}}},
};

TEST_F(Parse, MenuStringsGiveTheirItemRecords) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QNP_PARSE(kControl, c.menu), c.subMenus);
    std::vector<QNP_ITEM> got = items();
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.items.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      const Expect& e = c.items[i];
      SCOPED_TRACE("item " + std::to_string(e.number));
      EXPECT_EQ(got[i].Number, e.number);
      EXPECT_EQ(std::string(got[i].Text), e.label);
      EXPECT_EQ(got[i].Level, e.level);
      EXPECT_EQ(got[i].Heads, e.heads);
      // Compared for equality, so an item marked %CHK must be checkable without being checked yet:
      // MF_CHECKED is not among its flags after parsing.
      EXPECT_EQ(got[i].Flags, e.separator ? win::MF_SEPARATOR : 0);
      EXPECT_EQ(got[i].Checkable, e.checkable ? 1 : 0);
      EXPECT_EQ(got[i].Hidden, 0);
    }
  }
}

// ParentLevel names the menu one step out from the item's own. The "Ins Sub2-x" items are on level
// 2, whose heading "Ins Sub2" stands on level 1, so they give 1. Items on level 1 give 0, and so
// do those of the top menu, which has no heading.
TEST_F(Parse, ParentLevelIsTheLevelHoldingTheHeading) {
  QNP_PARSE(kControl,
            "List &Insert|[Ins Sub1|Ins Sub2|[Ins Sub2-1|Ins Sub2-2|Ins Sub2-3]|Ins Sub3]|List &Change");
  std::vector<int> parents;
  for (const QNP_ITEM& i : items()) parents.push_back(i.ParentLevel);
  EXPECT_EQ(parents, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0}));
}

TEST_F(Parse, LabelsAreCutTo99Characters) {
  std::string longText(150, 'x');
  // The second element shows that the bracket is removed before the cut: cutting "[xxx..." to 99
  // characters first would leave 98 x's.
  QNP_PARSE(kControl, longText + "|[" + longText + "]");
  std::vector<QNP_ITEM> got = items();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(std::string(got[0].Text), std::string(99, 'x'));
  EXPECT_EQ(std::string(got[1].Text), std::string(99, 'x'));
}

TEST_F(Parse, ReparsingReplacesTheItemsOfThatControlOnly) {
  QNP_PARSE(kControl + 1, "other|items");
  QNP_PARSE(kControl, "a|b|c");
  // Three items are replaced by one. If parsing appended, four would be found here.
  QNP_PARSE(kControl, "New");
  std::vector<QNP_ITEM> got = items();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::string(got[0].Text), "New");
  ASSERT_NE(QNP_FINDITEM(kControl + 1, 2), nullptr);
  EXPECT_STREQ(QNP_FINDITEM(kControl + 1, 2)->Text, "items");
  // Parsing an empty string still leaves one item with an empty label, so the erase that follows
  // is needed to leave nothing behind for this handle.
  QNP_PARSE(kControl + 1, "");
  std::erase_if(QNP_ITEMS, [](const QNP_ITEM& i) { return i.Handle == kControl + 1; });
}

// More than 255 elements: numbers go on past 255 (an 8-bit counter would
// give element 256 the number 0, the "dismissed" answer) up to the 16-bit
// limit, where the string is cut.
TEST_F(Parse, ElementsPast255KeepTheirOwnNumbers) {
  std::string menu;
  // The labels are the numbers themselves, so the loop below can tell a wrong number from a wrong
  // order.
  for (int i = 1; i <= 300; ++i) menu += (i > 1 ? "|" : "") + std::to_string(i);
  QNP_PARSE(kControl, menu);
  std::vector<QNP_ITEM> got = items();
  ASSERT_EQ(got.size(), 300u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(got[i].Number, i + 1);
    EXPECT_EQ(std::string(got[i].Text), std::to_string(i + 1));
  }
  // A string of n bars has n + 1 empty elements, here QNP_MAXELEMENTS + 101, and the last 101 must
  // be dropped.
  QNP_PARSE(kControl, std::string(QNP_MAXELEMENTS + 100, '|'));
  got = items();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(QNP_MAXELEMENTS));
  EXPECT_EQ(got.back().Number, QNP_MAXELEMENTS);
}

// ---- building ---------------------------------------------------------------

const rt::MenuEntry* entry(const std::vector<rt::MenuEntry>& menu, const std::string& text) {
  // Depth first: an entry's sub-menu is searched before the entry after it, and the first match
  // wins. The pointer leads into the menu passed in and is good only as long as that vector is
  // unchanged.
  for (const rt::MenuEntry& e : menu) {
    if (e.text == text) return &e;
    if (const rt::MenuEntry* inner = entry(e.items, text)) return inner;
  }
  return nullptr;
}

// Labels of one level, without those of its sub-menus. A separator is recognised by its flag and
// written as "-", whatever its text.
std::vector<std::string> texts(const std::vector<rt::MenuEntry>& menu) {
  std::vector<std::string> out;
  for (const rt::MenuEntry& e : menu) out.push_back(e.flags & rt::MenuEntry::SEPARATOR ? "-" : e.text);
  return out;
}

// Counts headings as well as the entries beneath them: three entries, one of them heading a
// sub-menu of two, give 5.
int countEntries(const std::vector<rt::MenuEntry>& menu) {
  int n = 0;
  for (const rt::MenuEntry& e : menu) n += 1 + countEntries(e.items);
  return n;
}

TEST_F(Parse, TheBuiltMenuHasItsSubMenusFlagsAndIdentifiers) {
  int before = win::menusAlive();
  std::int16_t subs = QNP_PARSE(
      kControl,
      "List &Insert|[Ins Sub1|Ins Sub2|[Ins Sub2-1|Ins Sub2-2|Ins Sub2-3]|Ins Sub3]|List &Change|List "
      "&Delete|[Del Sub1|Del Sub2|Del Sub3|-|DelSub4%CHK]|-|List &Other%CHK");
  // Flags and Hidden are set between parsing and building, since the build reads them from the
  // item records. Item 16 is "List &Other", 8 is "List &Change" and 12 is "Del Sub3".
  QNP_FINDITEM(kControl, 16)->Flags |= win::MF_CHECKED;
  QNP_FINDITEM(kControl, 8)->Flags |= win::MF_GRAYED;
  QNP_FINDITEM(kControl, 12)->Hidden = 1;
  std::vector<win::HMENU> destroy;
  win::HMENU top = QNP_BUILDPOPUP(kControl, subs, destroy);
  EXPECT_EQ(win::menusAlive(), before + 4) << "one menu per level";
  ASSERT_EQ(destroy.size(), 1u) << "every sub-menu hangs in the top one";
  EXPECT_EQ(destroy[0], top);
  std::vector<rt::MenuEntry> menu = win::menuEntries(top);
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"List &Insert", "List &Change", "List &Delete", "-",
                                                   "List &Other"}));
  EXPECT_EQ(texts(menu[0].items), (std::vector<std::string>{"Ins Sub1", "Ins Sub2", "Ins Sub3"}));
  EXPECT_EQ(texts(menu[0].items[1].items), (std::vector<std::string>{"Ins Sub2-1", "Ins Sub2-2", "Ins Sub2-3"}));
  EXPECT_EQ(texts(menu[2].items), (std::vector<std::string>{"Del Sub1", "Del Sub2", "-", "DelSub4"}))
      << "the hidden item is left out";
  EXPECT_EQ(menu[1].flags, rt::MenuEntry::GRAYED);
  EXPECT_EQ(menu[1].id, 8);
  EXPECT_EQ(menu[4].flags, rt::MenuEntry::CHECKED);
  EXPECT_EQ(menu[4].id, 16);
  EXPECT_EQ(entry(menu, "Ins Sub2-3")->id, 6);
  // Hiding item 12 does not renumber those after it: the identifier stays the element's number in
  // the string.
  EXPECT_EQ(entry(menu, "DelSub4")->id, 14);
  // Destroying the top menu takes its three sub-menus along, which is why the count below falls by
  // four.
  for (win::HMENU m : destroy) EXPECT_TRUE(win::DestroyMenu(m));
  EXPECT_EQ(win::menusAlive(), before);
}

TEST_F(Parse, SubMenusWithoutAHeadingAreDestroyedOnTheirOwn) {
  int before = win::menusAlive();
  // Sub-menu 1 opens the string, sub-menu 2 follows a sub-menu's first
  // element: neither has a heading.
  std::int16_t subs = QNP_PARSE(kControl, "[a|b]|c|[d|[e]|f]|g");
  std::vector<win::HMENU> destroy;
  win::HMENU top = QNP_BUILDPOPUP(kControl, subs, destroy);
  EXPECT_EQ(texts(win::menuEntries(top)), (std::vector<std::string>{"c", "g"}));
  // The top menu, the one with a and b, and the one with e. The menu of d and f hangs under c and
  // goes when the top one does.
  EXPECT_EQ(destroy.size(), 3u);
  for (win::HMENU m : destroy) EXPECT_TRUE(win::DestroyMenu(m)) << "each destroyed exactly once";
  EXPECT_EQ(win::menusAlive(), before);
}

// Random strings over the characters that mean something: the parser and
// the build must hold their invariants and leave no menu behind.
TEST_F(Parse, RandomMenuStringsNeverBreakTheParserOrTheBuild) {
  // The fixed seed gives the same sequence of random numbers on each run.
  std::mt19937 rng(20240611);
  // Characters are repeated to make them more frequent: the bar is 3 of 21, each bracket 2 of 21.
  const std::string alphabet = "ab |||[[]]%%CHKchk- &";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
  std::uniform_int_distribution<int> length(0, 120);
  int before = win::menusAlive();
  for (int round = 0; round < 3000; ++round) {
    std::string menu;
    int n = length(rng);
    for (int i = 0; i < n; ++i) menu += alphabet[static_cast<std::size_t>(pick(rng))];
    // Every 50th round lengthens the last element by up to 240 characters, so that the cut to 99
    // is reached too.
    if (round % 50 == 0) menu += std::string(static_cast<std::size_t>(length(rng)) * 2, 'z');
    SCOPED_TRACE(menu);
    std::int16_t subs = QNP_PARSE(kControl, menu);
    std::vector<QNP_ITEM> got = items();
    ASSERT_EQ(static_cast<int>(got.size()), static_cast<int>(std::count(menu.begin(), menu.end(), '|')) + 1);
    int opened = 0;  // elements that begin with "["
    for (std::size_t p = 0; p < menu.size(); ++p)
      if (menu[p] == '[' && (p == 0 || menu[p - 1] == '|')) ++opened;
    // Holds as long as the nesting stays within QNP_MAXDEPTH, past which a leading bracket opens
    // nothing.
    ASSERT_EQ(subs, opened);
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].Number, i + 1);
      ASSERT_GE(got[i].Level, 0);
      ASSERT_LE(got[i].Level, subs);
      // A heading stands outside the sub-menu it opens, and sub-menus are numbered as they open,
      // so its Heads must be greater than its own Level.
      ASSERT_TRUE(got[i].Heads == 0 || (got[i].Heads > got[i].Level && got[i].Heads <= subs));
      ASSERT_LE(std::strlen(got[i].Text), 99u);
    }
    // Item 1 may be a heading. Its sub-menu must then still turn up among the menus to destroy,
    // because the total below falls by one and not by the size of the sub-menu.
    if (round % 3 == 0) QNP_FINDITEM(kControl, 1)->Hidden = 1;
    std::vector<win::HMENU> destroy;
    QNP_BUILDPOPUP(kControl, subs, destroy);
    int shown = 0;
    for (win::HMENU m : destroy) shown += countEntries(win::menuEntries(m));
    ASSERT_EQ(shown, static_cast<int>(got.size()) - (round % 3 == 0 ? 1 : 0))
        << "every visible item stands in exactly one menu";
    for (win::HMENU m : destroy) ASSERT_TRUE(win::DestroyMenu(m));
    ASSERT_EQ(win::menusAlive(), before);
  }
}

TEST_F(Parse, NestingBeyondTheCapStaysInTheDeepestMenuAndItsClosingBracketsCloseNothing) {
  std::string menu = "Top";
  // The "H" between the brackets matters, as the first element of a sub-menu heads nothing. Each
  // pass nests one deeper, and the last two passes go past the cap.
  for (int i = 0; i < QNP_MAXDEPTH + 2; ++i) menu += "|H|[I";
  // One level closes per element: the first two close the sub-menus that
  // were never opened past the cap, the third a real one.
  menu += "]|C1]|C2]|Back";
  ASSERT_EQ(QNP_PARSE(kControl, menu), QNP_MAXDEPTH);
  std::vector<QNP_ITEM> all = items();
  // "Top", two elements per pass, then "C1]", "C2]" and "Back". The leading "]" belongs to the
  // last "[I" and adds no element.
  ASSERT_EQ(all.size(), 1u + 2 * (QNP_MAXDEPTH + 2) + 3);
  EXPECT_STREQ(all.back().Text, "Back");
  // Each sub-menu was opened inside the one numbered just before it, so closing the deepest leads
  // back to QNP_MAXDEPTH - 1.
  EXPECT_EQ(all.back().Level, QNP_MAXDEPTH - 1);
  EXPECT_STREQ(all[all.size() - 2].Text, "C2");
  EXPECT_EQ(all[all.size() - 2].Level, QNP_MAXDEPTH);
  int headings = 0;
  for (const QNP_ITEM& i : all) {
    headings += i.Heads != 0;
    EXPECT_NE(i.Text[0], '[') << "an element that opens nothing still loses its '['";
    EXPECT_LE(i.Level, QNP_MAXDEPTH);
  }
  EXPECT_EQ(headings, QNP_MAXDEPTH) << "an element that would head a sub-menu past the cap is a plain item";
}

}  // namespace
