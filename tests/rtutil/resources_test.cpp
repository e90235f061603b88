// The resource folder is found from the program's own folder: the build
// tree's resources/ beside it, or the installed share/vantor-demo beside its
// bin/, wherever the tree lies.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/runtime/resources.h"

namespace fs = std::filesystem;

TEST(ResourceFolder, TheBuildTreeOrTheInstalledTreeWhereverItLies) {
  fs::path root = fs::temp_directory_path() / ("resource-folder-" + std::to_string(getpid()));
  struct Case {
    const char* name;
    bool built, installed;
    const char* found;  // relative to root
  };
  const Case cases[] = {
      {"build tree", true, false, "prefix/bin/resources"},
      {"installed", false, true, "prefix/share/vantor-demo"},
      {"both: the build tree wins", true, true, "prefix/bin/resources"},
      {"neither: the build tree's place is named", false, false, "prefix/bin/resources"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    fs::create_directories(root / "prefix/bin");
    if (c.built) fs::create_directories(root / "prefix/bin/resources");
    if (c.installed) fs::create_directories(root / "prefix/share/vantor-demo");
    EXPECT_EQ(rt::findResourceFolder(root / "prefix/bin"), root / c.found);
  }
  fs::remove_all(root);
}

TEST(ResourceFolder, TheRunningProgramFindsItsResourcesBesideItself) {
  // The tests run from the build tree, where the resources are copied.
  fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
  EXPECT_EQ(rt::resourceFolder(), (self / "resources").string());
  EXPECT_TRUE(fs::exists(rt::resourcePath("help/using_help.html")));
}
