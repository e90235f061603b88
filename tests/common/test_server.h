// The tests' second run, on PostgreSQL. CTest runs the file manager's and
// the recipe database's tests twice; the second time (named "postgresql.…")
// with VANTOR_TEST_BACKEND=postgresql, and then each test's keyed files are
// tables in a schema of its own on the throwaway cluster that scripts/test.sh
// starts ($VANTOR_TEST_DATABASE). The test reaches it the way the program
// does, through VANTOR_DATABASE, so processes it starts use it too.
#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testserver {

inline bool wanted() {
  const char* b = std::getenv("VANTOR_TEST_BACKEND");
  return b && std::string(b) == "postgresql";
}

inline std::string cluster() {
  const char* c = std::getenv("VANTOR_TEST_DATABASE");
  return c ? c : "";
}

// Runs SQL on the cluster as another user would, on its own connection;
// "" when it worked, else the server's message.
inline std::string sqlOn(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  std::string err;
  if (PQstatus(c) != CONNECTION_OK) {
    err = PQerrorMessage(c);
  } else {
    PGresult* r = PQexec(c, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) err = PQresultErrorMessage(r);
    PQclear(r);
  }
  PQfinish(c);
  return err;
}

// The first value of a query's first row, "" when there is none.
inline std::string valueOn(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string v;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) v = PQgetvalue(r, 0, 0);
    PQclear(r);
  }
  PQfinish(c);
  return v;
}

// Every row of a query, each as its columns' texts.
inline std::vector<std::vector<std::string>> rowsOn(const std::string& conninfo,
                                                    const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::vector<std::vector<std::string>> rows;
  if (PQstatus(c) == CONNECTION_OK) {
    PGresult* r = PQexec(c, sql.c_str());
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(r); ++i) {
        rows.emplace_back();
        for (int k = 0; k < PQnfields(r); ++k) rows.back().push_back(PQgetvalue(r, i, k));
      }
    PQclear(r);
  }
  PQfinish(c);
  return rows;
}

// Another user of the server with a connection of its own, which it keeps
// (with a transaction begun on it, and the locks taken in it) until it ends.
class OtherUser {
 public:
  explicit OtherUser(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {
    PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
  }
  ~OtherUser() { PQfinish(c_); }
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;
  // "" when it worked, else the server's message.
  std::string sql(const std::string& text) {
    PGresult* r = PQexec(c_, text.c_str());
    ExecStatusType st = PQresultStatus(r);
    std::string err = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK ? "" : PQresultErrorMessage(r);
    PQclear(r);
    return err;
  }

 private:
  PGconn* c_;
};

// A schema of its own for one test, where its files are made; dropped with
// them afterwards. On the SQLite run it makes sure no connection string
// from outside sends the files elsewhere.
class Schema {
 public:
  Schema() {
    if (!wanted()) {
      ::unsetenv("VANTOR_DATABASE");
      return;
    }
    if (cluster().empty()) {
      ADD_FAILURE() << "VANTOR_TEST_DATABASE names no test cluster: run scripts/test.sh";
      return;
    }
    static int counter = 0;
    name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    std::string err = sqlOn(cluster(), "CREATE SCHEMA " + name_);
    if (!err.empty()) ADD_FAILURE() << "cannot make the test's schema: " << err;
    ::setenv("VANTOR_DATABASE", conninfo().c_str(), 1);
  }
  ~Schema() {
    if (name_.empty()) return;
    ::unsetenv("VANTOR_DATABASE");
    sqlOn(cluster(), "SET lock_timeout = 10000; DROP SCHEMA " + name_ + " CASCADE");
  }
  Schema(const Schema&) = delete;
  Schema& operator=(const Schema&) = delete;

  bool active() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  // The connection string that reaches the test's tables.
  // Its application name is the schema's, so that the test can tell its
  // own connection among those of the tests running beside it.
  std::string conninfo() const {
    return cluster() + " application_name=" + name_ + " options='-csearch_path=" + name_ + "'";
  }
  // SQL on the test's tables, as another user of the server would run it.
  std::string sql(const std::string& text) const { return sqlOn(conninfo(), text); }
  std::string value(const std::string& text) const { return valueOn(conninfo(), text); }
  std::vector<std::vector<std::string>> rows(const std::string& text) const {
    return rowsOn(conninfo(), text);
  }
  // Whether the test's own connection is inside a transaction now.
  bool inTransaction() const {
    return valueOn(cluster(), "SELECT count(*) FROM pg_stat_activity WHERE application_name = '" +
                                  name_ + "' AND state LIKE 'idle in transaction%'") != "0";
  }
  // Another station's write: "busy" while the test's connection is inside
  // a transaction, else "ok" or "error TEXT".
  std::string stationWrites(const std::string& text) const {
    if (inTransaction()) return "busy";
    std::string err = sql(text);
    return err.empty() ? "ok" : "error " + err;
  }

 private:
  std::string name_;
};

}  // namespace testserver
