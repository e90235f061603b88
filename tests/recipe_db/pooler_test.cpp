// The recipe files through a connection pooler (a real pgbouncer, started
// here): in session mode the stations work as on the server itself; in
// transaction mode, where prepared statements and notifications go to
// other clients, the first open refuses with a message that says what to
// do. On the PostgreSQL run, where the pooler is installed.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <thread>

#include "tests/recipe_db/recipe_fixture.h"

using namespace recipetest;

namespace {

constexpr const char* kPooler = "/usr/sbin/pgbouncer";

std::string hostOf(const std::string& conninfo) {
  auto at = conninfo.find("host=");
  if (at == std::string::npos) return "";
  auto end = conninfo.find(' ', at);
  return conninfo.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

// A pgbouncer in front of the test cluster, in a folder of its own, reached
// by its Unix socket only; it runs as the cluster's owner (it will not run
// as root) and is stopped by its process id.
class Pooler {
 public:
  // In a folder of its own under /tmp: the test's data folder is not for
  // the cluster's owner to enter.
  Pooler(const std::string& mode, const std::string& schema) {
    char tmpl[] = "/tmp/vantor-pooler-XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    dir_ = tmpl;
    const std::string cluster = hostOf(testserver::cluster());
    struct stat st {};
    ::stat(cluster.c_str(), &st);
    const passwd* pw = ::getpwuid(st.st_uid);
    user_ = pw ? pw->pw_name : "postgres";
    std::ofstream(dir_ / "pgbouncer.ini")
        << "[databases]\n"
        << "postgres = host=" << cluster << " port=5432 dbname=postgres user=" << user_
        << " connect_query='SET search_path = " << schema << "'\n"
        << "[pgbouncer]\n"
        << "unix_socket_dir = " << dir_.string() << "\nlisten_port = 6432\n"
        << "auth_type = any\npool_mode = " << mode << "\n"
        << "ignore_startup_parameters = options\n"
        << "pidfile = " << (dir_ / "pgbouncer.pid").string() << "\n"
        << "logfile = " << (dir_ / "pgbouncer.log").string() << "\n";
    if (::getuid() == 0) {
      ::chown(dir_.c_str(), st.st_uid, st.st_gid);
      ::chown((dir_ / "pgbouncer.ini").c_str(), st.st_uid, st.st_gid);
    }
    std::string cmd = (::getuid() == 0 ? "runuser -u " + user_ + " -- " : std::string()) + kPooler + " -d " +
                      (dir_ / "pgbouncer.ini").string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    // The daemon listens before it writes its pid file: wait for both, or a
    // pooler whose pid was not yet written would be taken as failed and left
    // running.
    for (int i = 0; i < 3000 && (pid_ <= 0 || !std::filesystem::exists(dir_ / ".s.PGSQL.6432")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::ifstream pidfile(dir_ / "pgbouncer.pid");
      pid_t pid = 0;
      if (pidfile >> pid) pid_ = pid;
    }
  }
  ~Pooler() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && pid_ > 0 && ::kill(pid_, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool running() const { return pid_ > 0 && std::filesystem::exists(dir_ / ".s.PGSQL.6432"); }
  std::string log() const {
    std::ifstream in(dir_ / "pgbouncer.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string conninfo() const { return "host=" + dir_.string() + " port=6432 dbname=postgres user=" + user_; }

 private:
  std::filesystem::path dir_;
  std::string user_;
  pid_t pid_ = 0;
};

class PoolerRecipeDb : public RecipeDb {
 protected:
  void SetUp() override {
    RecipeDb::SetUp();
    if (!onServer()) GTEST_SKIP() << "the files on a server";
    if (!std::filesystem::exists(kPooler)) GTEST_SKIP() << "pgbouncer is not installed (Debian package pgbouncer)";
  }
  void TearDown() override {
    closeAll();
    if (onServer()) ::setenv("VANTOR_DATABASE", temp.server().conninfo().c_str(), 1);
    RecipeDb::TearDown();
  }
};

TEST_F(PoolerRecipeDb, InSessionModeTheStationWorks) {
  Pooler pooler("session", temp.server().name());
  ASSERT_TRUE(pooler.running()) << pooler.log();
  ::setenv("VANTOR_DATABASE", pooler.conninfo().c_str(), 1);
  openAll();
  addRecipe(1, "Beef Stew", "BSTEW", 1);
  addRecipeRaw(1, "Other", "OTHER");  // refused, and the file goes on
  EXPECT_EQ(files::errorCode(), files::ERR_DUPLICATE);
  addRecipe(2, "Roast Chicken", "RCHIK", 1);
  EXPECT_TRUE(desk.asked().empty());
  EXPECT_TRUE(readRecipe(1));
  EXPECT_TRUE(readRecipe(2));
  closeAll();
  ::setenv("VANTOR_DATABASE", temp.server().conninfo().c_str(), 1);
  EXPECT_EQ(temp.server().value("SELECT count(*) FROM \"RECIPE\""), "2");
}

TEST_F(PoolerRecipeDb, InTransactionModeTheFirstOpenRefusesAndSaysWhatToDo) {
  Pooler pooler("transaction", temp.server().name());
  ASSERT_TRUE(pooler.running()) << pooler.log();
  ::setenv("VANTOR_DATABASE", pooler.conninfo().c_str(), 1);
  EXPECT_EQ(haltOf([] { CheckOpen(RECIPE); }), "Disk Error");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_NE(desk.asked()[0].text.find("through a connection pooler in transaction or statement mode: connect "
                                      "directly or through the pooler in session mode"),
            std::string::npos)
      << desk.asked()[0].text;
  // Found when connecting, before any statement went astray.
  EXPECT_EQ(desk.asked()[0].text.find("prepared statement"), std::string::npos) << desk.asked()[0].text;
}

}  // namespace
