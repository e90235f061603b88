// INI files: reading with defaults, rewriting in place without losing the
// lines around, names that ignore case, and places that cannot be written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/runtime/ini.h"

using namespace rt;
namespace fs = std::filesystem;

namespace {

// Reads the variable when constructed and puts it back when destroyed, so a test may set or unset
// it freely in between. A variable that was not set at all is told apart from one set to empty
// text: the first is removed again, the second is set back to "".
class SavedEnv {
 public:
  explicit SavedEnv(const char* name) : name_(name) {
    // The text is copied at once, because a later setenv may change or release what getenv points
    // to.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~SavedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the fixture passes string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// Each test gets its own temporary folder, with both variables that lead to the configuration
// folder pointing into it, so no test touches the user's real files.
struct IniTest : ::testing::Test {
  // These are members because they are built before SetUp changes the variables and destroyed
  // after TearDown; setting them up later would save the test's own values.
  SavedEnv xdg{"XDG_CONFIG_HOME"}, home{"HOME"};
  fs::path root;
  fs::path config;

  void SetUp() override {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer; afterwards tmpl holds
    // the name of the new folder.
    std::string tmpl = (fs::temp_directory_path() / "rtutil-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    // The folder is named but not created, since some tests depend on its absence.
    config = root / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
  }
  // remove_all deletes symlinks without following them, and files made read-only go too, as
  // deleting depends on the permissions of the folder.
  void TearDown() override { fs::remove_all(root); }

  std::string path(const char* name) const { return (root / name).string(); }
  // An existing file is cut to nothing first, which lets the table tests reuse one path. The
  // stream is a temporary, closed at the end of the statement, so the text is on disk before the
  // next call.
  static void write(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // A file that cannot be opened reads as "", the same as an empty one.
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(IniTest, ABareNameLivesInTheConfigurationFolder) {
  EXPECT_EQ(iniPath("RKDEMO.INI"), (config / "vantor-demo" / "RKDEMO.INI").string());
  EXPECT_EQ(iniPath("/etc/x.ini"), "/etc/x.ini");
  EXPECT_EQ(iniPath("sub/x.ini"), "sub/x.ini");
  // HOME takes over here: a relative XDG_CONFIG_HOME must give the same path as an unset one.
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  EXPECT_EQ(iniPath("RKDEMO.INI"), (root / "home" / ".config" / "vantor-demo" / "RKDEMO.INI").string())
      << "a relative XDG_CONFIG_HOME is not a configuration folder";
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(iniPath("RKDEMO.INI"), (root / "home" / ".config" / "vantor-demo" / "RKDEMO.INI").string());
}

TEST_F(IniTest, AMissingFileGivesTheDefaultAndTheFirstPutCreatesFolderAndFile) {
  EXPECT_EQ(getIni("BrowseBeginning", "X", "-1", "RKDEMO.INI"), "-1");
  // Reading must not create anything. This also makes the next put prove that it creates the
  // missing folders itself.
  ASSERT_FALSE(fs::exists(config));
  ASSERT_TRUE(putIni("BrowseBeginning", "X", "120", "RKDEMO.INI"));
  ASSERT_TRUE(putIni("BrowseBeginning", "Y", "45", "RKDEMO.INI"));
  EXPECT_EQ(read((config / "vantor-demo" / "RKDEMO.INI").string()), "[BrowseBeginning]\nX=120\nY=45\n");
  EXPECT_EQ(getIni("BrowseBeginning", "X", "-1", "RKDEMO.INI"), "120");
  EXPECT_EQ(getIni("BrowseBeginning", "Width", "-1", "RKDEMO.INI"), "-1") << "missing key";
  EXPECT_EQ(getIni("Other", "X", "def", "RKDEMO.INI"), "def") << "missing section";
}

TEST_F(IniTest, NamesIgnoreCaseAndAnExistingKeyIsReplacedNotRepeated) {
  std::string p = path("a.ini");
  write(p, "[BrowseBeginning]\nMaximized=0\n");
  EXPECT_EQ(getIni("browsebeginning", "MAXIMIZED", "", p), "0");
  // Blanks around the section and key asked for do not count either.
  EXPECT_EQ(getIni(" BROWSEBEGINNING ", " maximized", "", p), "0");
  ASSERT_TRUE(putIni("BROWSEBEGINNING", "maximized", "1", p));
  EXPECT_EQ(read(p), "[BrowseBeginning]\nMaximized=1\n") << "the names keep the spelling of the file";
}

TEST_F(IniTest, ARewriteKeepsEveryOtherLine) {
  std::string p = path("b.ini");
  write(p,
        "; window positions\n"
        "top=1\n"
        "\n"
        "[Main]\n"
        "X = 10\n"
        "# a comment\n"
        "this line means nothing\n"
        "\n"
        "[Viewer]\n"
        "Title=README\n");
  // Four puts, four kinds of place. "x" finds "X = 10", which becomes "X=11" without the blanks
  // around the sign. "Y" is new in Main and goes after its last line with text, before the blank
  // line. "Graph" is a new section, added at the end after a blank line. "second" has no section,
  // so it goes below "top=1", ahead of the first header.
  ASSERT_TRUE(putIni("main", "x", "11", p));
  ASSERT_TRUE(putIni("Main", "Y", "20", p));
  ASSERT_TRUE(putIni("Graph", "Id", "7", p));
  ASSERT_TRUE(putIni("", "second", "2", p));
  EXPECT_EQ(read(p),
            "; window positions\n"
            "top=1\n"
            "second=2\n"
            "\n"
            "[Main]\n"
            "X=11\n"
            "# a comment\n"
            "this line means nothing\n"
            "Y=20\n"
            "\n"
            "[Viewer]\n"
            "Title=README\n"
            "\n"
            "[Graph]\n"
            "Id=7\n");
  EXPECT_EQ(getIni("", "top", "", p), "1") << "keys before the first section belong to \"\"";
}

TEST_F(IniTest, ValuesAreKeptAsWrittenLessSurroundingBlanks) {
  std::string p = path("c.ini");
  write(p, "[S]\nTitle =  Total  Lines   \nEq=a=b\nEmpty=\n");
  EXPECT_EQ(getIni("S", "Title", "", p), "Total  Lines");
  // The line is split at its first '=', so the value may contain more of them.
  EXPECT_EQ(getIni("S", "Eq", "", p), "a=b");
  EXPECT_EQ(getIni("S", "Empty", "def", p), "") << "an empty value is a value";
  ASSERT_TRUE(putIni("S", "New", "x y   ", p));
  EXPECT_EQ(getIni("S", "New", "", p), "x y");
}

TEST_F(IniTest, GarbageLinesAreIgnored) {
  std::string p = path("d.ini");
  write(p, "[S]\n=novalue\n;C=commented\n[unclosed\nno equals here\n\x01\x02\x03\nK=v\n[]\n[T]\nK=t\n");
  EXPECT_EQ(getIni("S", "K", "", p), "v") << "a broken header does not end the section";
  EXPECT_EQ(getIni("S", ";C", "def", p), "def") << "a comment is no key";
  EXPECT_EQ(getIni("T", "K", "", p), "t");
  // An empty key finds nothing, even though the line "=novalue" has an empty name.
  EXPECT_EQ(getIni("S", "", "def", p), "def");
  ASSERT_TRUE(putIni("T", "K", "u", p));
  // Only the K under [T] changes; the K of [S] and the unreadable lines stay byte for byte.
  EXPECT_EQ(read(p), "[S]\n=novalue\n;C=commented\n[unclosed\nno equals here\n\x01\x02\x03\nK=v\n[]\n[T]\nK=u\n");
}

TEST_F(IniTest, LineEndingsOfTheFileAreKept) {
  std::string p = path("e.ini");
  write(p, "[S]\r\nA=1\r\n");
  EXPECT_EQ(getIni("S", "A", "", p), "1");
  ASSERT_TRUE(putIni("S", "B", "2", p));
  EXPECT_EQ(read(p), "[S]\r\nA=1\r\nB=2\r\n");
}

TEST_F(IniTest, EachLineKeepsItsOwnEndingInAFileOfMixedEndings) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* after;
  };
  const Case cases[] = {
      // A changed line keeps its ending; the lines around keep theirs.
      {"[S]\r\nA=1\nB=2\r\n;note\n", "S", "B", "[S]\r\nA=1\nB=9\r\n;note\n"},
      {"[S]\nA=1\r\nB=2\n", "S", "A", "[S]\nA=9\r\nB=2\n"},
      // An added line takes the ending of the file's first line.
      {"[S]\r\nA=1\n[T]\nX=1\n", "S", "C", "[S]\r\nA=1\nC=9\r\n[T]\nX=1\n"},
      // A last line without an ending gets one when a line comes after it.
      {"[S]\nA=1", "S", "C", "[S]\nA=1\nC=9\n"},
      {"[S]\r\nA=1", "T", "C", "[S]\r\nA=1\r\n\r\n[T]\r\nC=9\r\n"},
      // Changing the last line leaves it without an ending.
      {"[S]\r\nA=1", "S", "A", "[S]\r\nA=9"},
  };
  for (const Case& c : cases) {
    std::string p = path("mixed.ini");
    write(p, c.before);
    ASSERT_TRUE(putIni(c.section, c.key, "9", p)) << c.before;
    EXPECT_EQ(read(p), c.after) << c.before;
    EXPECT_EQ(getIni(c.section, c.key, "", p), "9") << c.before;
  }
}

TEST_F(IniTest, ALoneCrEndsALineAsCrLfAndLfDo) {
  struct Case {
    const char* before;
    const char* after;  // after putIni("S", "B", "2")
  };
  // The second row's last line has no ending and gets a CR before B follows. In the third, B must
  // land ahead of [T], whose own A=3 must not be read as the A of [S]. In the last, B takes the CR
  // of the first line although the line just above it ends in CR LF.
  const Case cases[] = {
      {"[S]\rA=1\r", "[S]\rA=1\rB=2\r"},
      {"[S]\rA=1", "[S]\rA=1\rB=2\r"},
      {"[S]\r\rA=1\r[T]\rA=3\r", "[S]\r\rA=1\rB=2\r[T]\rA=3\r"},
      {"[S]\rA=1\r\n[T]\nA=3\n", "[S]\rA=1\r\nB=2\r[T]\nA=3\n"},
  };
  for (const Case& c : cases) {
    std::string p = path("cr.ini");
    write(p, c.before);
    EXPECT_EQ(getIni("S", "A", "", p), "1") << c.before;
    ASSERT_TRUE(putIni("S", "B", "2", p)) << c.before;
    EXPECT_EQ(read(p), c.after) << c.before;
    EXPECT_EQ(getIni("S", "B", "", p), "2") << "what a put reports written reads back: " << c.before;
  }
}

TEST_F(IniTest, AFifoInPlaceOfTheFileNeitherBlocksNorIsReplaced) {
  std::string p = path("fifo.ini");
  ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
  // Runs `call` and fails when it blocks; a blocked open of the FIFO is
  // freed (a writer's open and close gives it an end of file) so the test
  // can end.
  auto unblocked = [&](auto call) {
    // The call runs on its own thread. Giving up on a blocked one would not end the test, because
    // the destructor of a future from std::async waits for the thread; hence the loop that keeps
    // trying to free it.
    auto done = std::async(std::launch::async, call);
    while (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "blocked on the FIFO";
      // With O_NONBLOCK this open fails when nobody is reading the FIFO, instead of blocking the
      // test's own thread.
      int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    return done.get();
  };
  EXPECT_EQ(unblocked([&] { return getIni("S", "A", "def", p); }), "def");
  EXPECT_FALSE(unblocked([&] { return putIni("S", "A", "1", p); }));
  EXPECT_TRUE(fs::is_fifo(p)) << "the FIFO stays";
}

TEST_F(IniTest, AReadOnlyFileIsKeptAsItIs) {
  std::string p = path("ro.ini");
  write(p, "[S]\nA=1\n");
  ASSERT_EQ(chmod(p.c_str(), 0444), 0);
  // A file that does not exist yet does not count as read-only.
  EXPECT_FALSE(iniReadOnly(path("missing.ini")));
  EXPECT_TRUE(iniReadOnly(p));
  EXPECT_FALSE(putIni("S", "A", "2", p));
  EXPECT_FALSE(putIni("S", "B", "2", p));
  EXPECT_EQ(read(p), "[S]\nA=1\n");
  struct stat st {};
  ASSERT_EQ(stat(p.c_str(), &st), 0);
  // Renaming a new file over this one needs write permission only on the folder, so the mode is
  // checked as well as the text.
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "not replaced by a writable file";
  EXPECT_EQ(getIni("S", "A", "", p), "1");
}

TEST_F(IniTest, ASymlinkIsFollowedAndKept) {
  fs::create_directory(root / "elsewhere");
  std::string target = (root / "elsewhere" / "real.ini").string();
  write(target, "[S]\nA=1\n");
  struct Case {
    const char* name;
    fs::path link;  // what the link says
  };
  // The system resolves a relative link from the folder holding the link, not from the current
  // directory.
  const Case cases[] = {{"absolute.ini", target}, {"relative.ini", fs::path("elsewhere") / "real.ini"}};
  for (const Case& c : cases) {
    std::string p = path(c.name);
    fs::create_symlink(c.link, p);
    // The link's name serves as the key too, so each link leaves its own line in the shared
    // target.
    ASSERT_TRUE(putIni("S", c.name, "2", p)) << c.name;
    EXPECT_TRUE(fs::is_symlink(p)) << c.name << ": the link stays a link";
    EXPECT_EQ(getIni("S", c.name, "", target), "2") << c.name << ": the value went where it points";
  }
  EXPECT_EQ(read(target), "[S]\nA=1\nabsolute.ini=2\nrelative.ini=2\n");
  // A read-only target keeps the link read-only too.
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  EXPECT_TRUE(iniReadOnly(path("absolute.ini")));
  EXPECT_FALSE(putIni("S", "A", "3", path("absolute.ini")));
  // A link into a folder that is not there: nothing written, the link stays.
  std::string dangling = path("dangling.ini");
  fs::create_symlink(root / "nowhere" / "x.ini", dangling);
  EXPECT_FALSE(putIni("S", "A", "1", dangling));
  EXPECT_TRUE(fs::is_symlink(dangling));
}

TEST_F(IniTest, TheFileIsReplacedWholeWithItsPermissionsAndNoLeftovers) {
  std::string p = path("f.ini");
  write(p, "[S]\nA=1\n");
  ASSERT_EQ(chmod(p.c_str(), 0640), 0);  // not what a fresh temporary gets
  ASSERT_TRUE(putIni("S", "A", "2", p));
  std::string fresh = path("fresh.ini");
  ASSERT_TRUE(putIni("S", "A", "1", fresh));
  auto mode = [](const std::string& file) {
    struct stat st {};
    // A file that cannot be examined gives 0, which matches neither expected mode.
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  EXPECT_EQ(mode(p), 0640u);
  EXPECT_EQ(mode(fresh), 0644u) << "a new file is readable like any configuration file";
  EXPECT_EQ(read(p), "[S]\nA=2\n");
  int files = 0;
  // Looks only at the top of the test's folder, where f.ini and fresh.ini make the two.
  for (const auto& e : fs::directory_iterator(root)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 2) << "no temporary file is left beside them";
}

TEST_F(IniTest, NamesAndValuesThatWouldBreakTheFileAreRefused) {
  std::string p = path("g.ini");
  write(p, "[S]\nA=1\n");
  // Each row would read back as something else. Key "a=b" would write "a=b=x", read as key "a"
  // with value "b=x"; a line break would start another line; "]" would end the header early; ";A"
  // would be a comment and "[A]" would begin like a header.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"S", "", "x"},        {"S", "  ", "x"},     {"S", "a=b", "x"}, {"S", "A", "two\nlines"},
      {"S", "A\r", "x"},     {"S]", "A", "x"},     {"S\n", "A", "x"}, {"S", ";A", "x"},
      {"S", "[A]", "x"},
  };
  for (const auto& c : cases) EXPECT_FALSE(putIni(c.section, c.key, c.value, p)) << c.key << " / " << c.value;
  EXPECT_EQ(read(p), "[S]\nA=1\n");
}

TEST_F(IniTest, AnUnwritablePlaceGivesFalseAndTheDefault) {
  std::string plainFile = path("plain");
  write(plainFile, "not a folder");
  fs::create_directory(root / "folder.ini");
  // Three obstacles: a folder that cannot be created under /proc, a plain file used as a folder,
  // and a folder standing where the file should be.
  const std::string places[] = {"/proc/no-such-folder/RKDEMO.INI", plainFile + "/RKDEMO.INI", path("folder.ini")};
  for (const std::string& place : places) {
    EXPECT_FALSE(putIni("S", "A", "1", place)) << place;
    EXPECT_EQ(getIni("S", "A", "def", place), "def") << place;
  }
  EXPECT_EQ(read(plainFile), "not a folder");
}

TEST_F(IniTest, AConfigurationFolderThatCannotBeMadeGivesFalse) {
  std::string blocker = (root / "blocked").string();
  write(blocker, "");
  // The path is absolute, so it is accepted as the configuration folder and the put fails there,
  // rather than falling back to HOME.
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);  // a file where the folder should go
  EXPECT_FALSE(putIni("S", "A", "1", "RKDEMO.INI"));
  EXPECT_EQ(getIni("S", "A", "def", "RKDEMO.INI"), "def");
}
