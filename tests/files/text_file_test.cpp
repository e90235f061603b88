// Sequential text files, read by line for the file viewer.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/files/keyed_file.h"
#include "platform/files/text_file.h"
#include "tests/files/file_fixture.h"

using filetest::TempFolder;

namespace {
// Checks how a text file is split into lines, where long lines are cut, and which error codes a
// failing read or open leaves behind. Two tests write a file into a temporary folder and collect
// it through this helper, which stops at end of file or at the first failed read. The last test
// drives the reader by hand, because it needs the error code after each failing call.
std::vector<std::string> readLines(const std::filesystem::path& p, std::size_t max = 500) {
  files::TextFile t;
  std::vector<std::string> lines;
  EXPECT_TRUE(t.open(p));
  std::string line;
  while (!t.eof() && t.next(line, max)) lines.push_back(line);
  t.close();
  return lines;
}
}  // namespace

TEST(TextFile, ReadsLinesWithEitherLineEnd) {
  TempFolder folder;
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"LF", "one\ntwo\nthree\n", {"one", "two", "three"}},
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"no final line end", "one\ntwo", {"one", "two"}},
      {"empty lines", "\n\nx\n", {"", "", "x"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    auto p = folder.path() / "t.txt";
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the read. Opening it truncates, so a case never sees the previous one's text, and
    // binary mode keeps the line ends as given.
    std::ofstream(p, std::ios::binary) << c.content;
    EXPECT_EQ(readLines(p), c.lines) << c.what;
  }
}

TEST(TextFile, LongLinesAreCut) {
  TempFolder folder;
  auto p = folder.path() / "long.txt";
  std::ofstream(p) << std::string(700, 'a') << "\nshort\n";
  // With 700 characters and a cap of 500, the other 200 are dropped and do not come back as a line
  // of their own, hence two lines.
  auto lines = readLines(p, 500);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(500, 'a'));
  EXPECT_EQ(lines[1], "short");
}

TEST(TextFile, EndOfFileAndMissingFiles) {
  TempFolder folder;
  auto p = folder.path() / "one.txt";
  std::ofstream(p) << "only\n";
  files::TextFile t;
  ASSERT_TRUE(t.open(p));
  EXPECT_FALSE(t.eof());
  std::string line;
  EXPECT_TRUE(t.next(line));
  EXPECT_TRUE(t.eof());
  EXPECT_FALSE(t.next(line));
  EXPECT_EQ(files::errorCode(), 33);
  t.close();
  EXPECT_FALSE(t.open(folder.path() / "none.txt"));
  EXPECT_EQ(files::errorCode(), 2);
  EXPECT_FALSE(t.open(folder.path()));
  EXPECT_EQ(files::errorCode(), 90);
}
