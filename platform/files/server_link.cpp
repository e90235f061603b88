// The link to the PostgreSQL server: the connection, prepared statements,
// and the server's outcomes as the file manager's errors.
#include "platform/files/server_link.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/files/keyed_internal.h"

namespace files::server {

using namespace files::detail;

namespace {

// A record action waits this long for another user's lock (as SQLite's busy
// timeout); a transaction sets its own wait.
constexpr const char* kSessionSetup = "SET lock_timeout = 2000";

struct Link {
  PGconn* conn = nullptr;
  std::string conninfo;  // what it was made from
  unsigned generation = 0;
  std::unordered_map<std::string, std::string> prepared;  // SQL text -> statement name
  std::vector<void (*)()> lostHooks;
  bool held = false;    // a write transaction is open
  bool broken = false;  // and the connection was lost under it
  // A read transaction's BEGIN, sent together with the statement after it.
  std::string begin;
  // A COMMIT sent without waiting for its answer, read at the next use.
  bool answerDue = false;
  // Channels listened to (how many files want each) and what they heard.
  std::unordered_map<std::string, int> listening;
  std::unordered_map<std::string, std::int64_t> heard;
};

Link& theLink() {
  static auto* l = new Link;  // never destroyed: files may outlive static order
  return *l;
}

// libpq's messages end with a newline and may run over several lines; the
// first line says what happened.
std::string firstLine(const char* text) {
  std::string s = text ? text : "";
  auto nl = s.find('\n');
  if (nl != std::string::npos) s.resize(nl);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  if (s.rfind("ERROR:  ", 0) == 0) s.erase(0, 8);
  return s.empty() ? "the server did not answer" : s;
}

void drop() {
  Link& l = theLink();
  if (l.conn) PQfinish(l.conn);
  l.conn = nullptr;
  l.begin.clear();
  l.answerDue = false;
  l.prepared.clear();
  if (l.held) l.broken = true;
  for (auto hook : l.lostHooks) hook();
}

bool failLink(const char* text) {
  failDriver(0, firstLine(text));
  gError.state = "08006";  // connection failure
  return false;
}

// Reads the answer of a COMMIT sent without waiting. A read transaction's
// commit cannot fail but with the connection, which the next use finds.
void collect(Link& l) {
  if (!l.answerDue) return;
  l.answerDue = false;
  if (!l.conn) return;
  while (PGresult* r = PQgetResult(l.conn)) PQclear(r);
}

bool usable(ExecStatusType st) { return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK; }

// The deferred BEGIN, the statement's PREPARE when it is new, and the
// statement, sent at once and answered at once: one trip to the server.
Result pipelined(PGconn* c, const std::string& name, const std::string* prepare,
                 const std::vector<const char*>& values) {
  Link& l = theLink();
  std::string begin = std::move(l.begin);
  l.begin.clear();
  bool sent = PQenterPipelineMode(c) &&
              PQsendQueryParams(c, begin.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
              (!prepare || PQsendPrepare(c, name.c_str(), prepare->c_str(), 0, nullptr)) &&
              PQsendQueryPrepared(c, name.c_str(), static_cast<int>(values.size()), values.data(),
                                  nullptr, nullptr, 0) &&
              PQpipelineSync(c);
  const int answers = prepare ? 3 : 2;  // the statement's is the last
  Result failed, last;
  int n = 0;
  // Each answer is followed by a null; the sync ends them. A broken
  // connection ends them too.
  for (int guard = 0; sent && guard < 4 * answers; ++guard) {
    PGresult* r = PQgetResult(c);
    if (!r) {
      if (PQstatus(c) != CONNECTION_OK) break;
      continue;
    }
    ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      break;
    }
    Result res(r);
    if (!usable(st) && !failed) failed = std::move(res);
    if (++n == answers && !failed) last = std::move(res);
  }
  PQexitPipelineMode(c);
  if (failed || !last) {
    failResult(failed.get());
    return nullptr;
  }
  if (prepare) l.prepared.emplace(*prepare, name);
  return last;
}

}  // namespace

std::string connectionString() {
  const char* d = std::getenv("VANTOR_DATABASE");
  return d ? d : "";
}

PGconn* link() {
  Link& l = theLink();
  std::string want = connectionString();
  collect(l);
  if (l.conn && (PQstatus(l.conn) != CONNECTION_OK || l.conninfo != want)) drop();
  if (l.conn) return l.conn;
  if (l.broken) {
    failLink("the connection to the database server was lost in the transaction");
    return nullptr;
  }
  // The defaults come first so that the connection string's own win.
  const char* keys[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
  const char* values[] = {"10", "vantor-demo", want.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(keys, values, 1);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    failLink(c ? PQerrorMessage(c) : "out of memory");
    PQfinish(c);
    return nullptr;
  }
  // The server's notices ("index ... does not exist, skipping") are no
  // user's business: the program logs nothing.
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  Result r(PQexec(c, kSessionSetup));
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
    failResult(r.get());
    PQfinish(c);
    return nullptr;
  }
  l.conn = c;
  l.conninfo = want;
  ++l.generation;
  for (auto& [channel, files] : l.listening) {
    ++l.heard[channel];  // what was said while there was no connection
    Result r(PQexec(c, ("LISTEN " + quoteId(channel)).c_str()));
  }
  return c;
}

unsigned generation() { return theLink().generation; }

std::string describe() {
  PGconn* c = link();
  if (!c) return "the database server (not reached)";
  std::string host = PQhost(c) ? PQhost(c) : "";
  std::string where = host.empty() || host[0] == '/' ? "this machine" : host;
  return std::string("the database ") + PQdb(c) + " on " + where;
}

bool failResult(const PGresult* r) {
  Link& l = theLink();
  if (!r || (l.conn && PQstatus(l.conn) != CONNECTION_OK)) {
    std::string text = r && PQresultErrorMessage(r)[0] ? PQresultErrorMessage(r)
                       : l.conn                         ? PQerrorMessage(l.conn)
                                                        : "no connection";
    drop();
    return failLink(text.c_str());
  }
  const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
  const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
  std::string text = primary ? primary : firstLine(PQresultErrorMessage(r));
  if (state && std::strcmp(state, "23505") == 0) {
    const char* index = PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME);
    failDuplicate(0, text, index ? index : "");
  } else {
    failDriver(0, text);
  }
  gError.state = state ? state : "";
  return false;
}

bool exec(const std::string& sql) {
  PGconn* c = link();
  if (!c) return false;
  Link& l = theLink();
  std::string text = l.begin.empty() ? sql : l.begin + "; " + sql;
  l.begin.clear();
  Result r(PQexec(c, text.c_str()));
  if (usable(PQresultStatus(r.get()))) return true;
  return failResult(r.get());
}

void deferBegin(const std::string& sql) { theLink().begin = sql; }

void commitWithoutWaiting() {
  Link& l = theLink();
  if (!l.begin.empty()) {
    l.begin.clear();  // the transaction never began
    return;
  }
  if (!inBlock()) return;
  if (PQsendQuery(l.conn, "COMMIT")) l.answerDue = true;
}

Result run(const std::string& sql, const std::vector<std::string>& params) {
  PGconn* c = link();
  if (!c) return nullptr;
  Link& l = theLink();
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) values.push_back(p.c_str());
  auto it = l.prepared.find(sql);
  if (!l.begin.empty()) {
    std::string name = it == l.prepared.end() ? "v" + std::to_string(l.prepared.size() + 1) : it->second;
    return pipelined(c, name, it == l.prepared.end() ? &sql : nullptr, values);
  }
  if (it == l.prepared.end()) {
    std::string name = "v" + std::to_string(l.prepared.size() + 1);
    Result p(PQprepare(c, name.c_str(), sql.c_str(), 0, nullptr));
    if (PQresultStatus(p.get()) != PGRES_COMMAND_OK) return failResult(p.get()), nullptr;
    it = l.prepared.emplace(sql, std::move(name)).first;
  }
  Result r(PQexecPrepared(c, it->second.c_str(), static_cast<int>(values.size()), values.data(),
                          nullptr, nullptr, 0));
  if (usable(PQresultStatus(r.get()))) return r;
  failResult(r.get());
  return nullptr;
}

bool inBlock() {
  Link& l = theLink();
  collect(l);
  return l.conn && PQtransactionStatus(l.conn) != PQTRANS_IDLE;
}

bool failedBlock() {
  collect(theLink());
  PGconn* c = theLink().conn;
  return c && PQtransactionStatus(c) == PQTRANS_INERROR;
}

void holdLink(bool held) {
  Link& l = theLink();
  l.held = held;
  l.broken = false;
}

void listen(const std::string& channel) {
  Link& l = theLink();
  if (l.listening[channel]++ == 0 && l.conn) exec("LISTEN " + quoteId(channel));
}

void unlisten(const std::string& channel) {
  Link& l = theLink();
  auto it = l.listening.find(channel);
  if (it == l.listening.end() || --it->second > 0) return;
  l.listening.erase(it);
  // (In a transaction it takes effect with it; listening on is harmless.)
  if (l.conn && PQstatus(l.conn) == CONNECTION_OK) {
    KeepError keep;
    exec("UNLISTEN " + quoteId(channel));
  }
}

std::int64_t heard(const std::string& channel) {
  Link& l = theLink();
  // Notifications that come after a result not yet collected (a step's
  // COMMIT) wait behind it: collect it first.
  collect(l);
  if (l.conn && PQconsumeInput(l.conn))
    while (PGnotify* n = PQnotifies(l.conn)) {
      ++l.heard[n->relname];
      PQfreemem(n);
    }
  return l.heard[channel];
}

void onLost(void (*hook)()) { theLink().lostHooks.push_back(hook); }

}  // namespace files::server
