// The link to the PostgreSQL server: the connection, prepared statements,
// and the server's outcomes as the file manager's errors.
#include "platform/files/server_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include <unistd.h>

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

// ---- no password in any text ----------------------------------------------
// libpq quotes the connection string, or the part of it it could not read,
// in its messages ("missing \"]\" in IPv6 host address in URI:
// \"postgresql://cook:S3cret@[::1/kitchen\""), and those reach message
// boxes. Every password the string could hold is found by hand as well as by
// libpq, since a string libpq cannot parse is the one it quotes whole.

std::string percentDecoded(std::string_view s) {
  std::string out;
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) && hex(s[i + 2])) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

void addSecret(std::vector<std::string>& secrets, std::string_view raw) {
  if (raw.empty()) return;
  secrets.emplace_back(raw);
  std::string decoded = percentDecoded(raw);
  if (!decoded.empty() && decoded != raw) secrets.push_back(std::move(decoded));
}

std::vector<std::string> secretsOf(const std::string& conninfo) {
  std::vector<std::string> secrets;
  // What libpq itself reads as the password.
  if (PQconninfoOption* opts = PQconninfoParse(conninfo.c_str(), nullptr)) {
    for (PQconninfoOption* o = opts; o->keyword; ++o)
      if (std::strcmp(o->keyword, "password") == 0 && o->val) addSecret(secrets, o->val);
    PQconninfoFree(opts);
  }
  std::string_view s = conninfo;
  // A URI: the user information before the last '@' of its authority, and a
  // password among its parameters.
  for (std::string_view scheme : {"postgresql://", "postgres://"}) {
    if (s.substr(0, scheme.size()) != scheme) continue;
    std::string_view rest = s.substr(scheme.size());
    std::string_view authority = rest.substr(0, rest.find('?'));
    std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      std::string_view user = authority.substr(0, at);
      std::size_t colon = user.find(':');
      if (colon != std::string_view::npos) addSecret(secrets, user.substr(colon + 1));
    }
    std::size_t q = rest.find('?');
    for (std::string_view params = q == std::string_view::npos ? "" : rest.substr(q + 1); !params.empty();) {
      std::size_t amp = params.find('&');
      std::string_view param = params.substr(0, amp);
      params.remove_prefix(amp == std::string_view::npos ? params.size() : amp + 1);
      std::size_t eq = param.find('=');
      if (eq != std::string_view::npos && percentDecoded(param.substr(0, eq)) == "password")
        addSecret(secrets, param.substr(eq + 1));
    }
  }
  // Keywords and values: every "password = value", quoted or not.
  for (std::size_t at = s.find("password"); at != std::string_view::npos; at = s.find("password", at + 1)) {
    std::size_t i = at + 8;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size() || s[i] != '=') continue;
    ++i;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t from = i;
    if (i < s.size() && s[i] == '\'') {
      std::string unquoted;
      for (++i; i < s.size() && s[i] != '\''; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        unquoted += s[i];
      }
      addSecret(secrets, s.substr(from, i + 1 - from));
      addSecret(secrets, s.substr(from + 1, i - from - 1));
      addSecret(secrets, unquoted);
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      addSecret(secrets, s.substr(from, i - from));
    }
  }
  // The longest first, so that a password inside a longer one goes too.
  std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return secrets;
}

}  // namespace

std::string withoutSecrets(std::string text) {
  for (const std::string& secret : secretsOf(connectionString())) {
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 8))
      text.replace(at, secret.size(), "********");
  }
  return text;
}

namespace {

constexpr const char* kPoolerText =
    "The database server is reached through a connection pooler in transaction or statement mode: "
    "connect directly or through the pooler in session mode";

// A station keeps statements prepared on its connection and LISTENs on it,
// so it needs a server connection of its own for as long as it runs. A
// pooler between it and the server (pgbouncer) answers the connection with
// a process id of its own, not the server's. In session mode the server
// connection then stays the station's; in transaction or statement mode it
// goes back to the pool after each statement, and the next client gets it
// (the pool hands out the one used last first): a second connection sees
// what the first one set for its session.
bool pooledPerTransaction(PGconn* c, const char* const* keys, const char* const* values) {
  Result pid(PQexec(c, "SELECT pg_backend_pid()"));
  if (PQresultStatus(pid.get()) != PGRES_TUPLES_OK || std::atoi(PQgetvalue(pid.get(), 0, 0)) == PQbackendPID(c))
    return false;
  const std::string mark = std::to_string(::getpid()) + "-" + std::to_string(PQbackendPID(c));
  Result set(PQexec(c, ("SELECT set_config('vantor.session', '" + mark + "', false)").c_str()));
  bool shared = false;
  PGconn* other = PQconnectdbParams(keys, values, 1);
  if (other && PQstatus(other) == CONNECTION_OK) {
    Result r(PQexec(other, "SELECT current_setting('vantor.session', true)"));
    shared = PQresultStatus(r.get()) == PGRES_TUPLES_OK && mark == PQgetvalue(r.get(), 0, 0);
  }
  PQfinish(other);
  Result reset(PQexec(c, "RESET vantor.session"));
  return shared;
}

bool failLink(const char* text) {
  failDriver(0, withoutSecrets(firstLine(text)));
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
  if (pooledPerTransaction(c, keys, values)) {
    failDriver(0, kPoolerText);
    gError.state = "08004";  // the server rejected the connection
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
  std::string text = withoutSecrets(primary ? primary : firstLine(PQresultErrorMessage(r)));
  // Prepared statements that vanish or are there already: the server
  // connection changed under the station (a pooler the check at connect
  // did not catch).
  if (state && (std::strcmp(state, "42P05") == 0 || std::strcmp(state, "26000") == 0))
    text = std::string(kPoolerText) + " (" + text + ")";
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

namespace {
void armArrivals(PGconn* conn);
}  // namespace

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
  armArrivals(l.conn);
  return l.heard[channel];
}

namespace {

// The thread that sleeps on the connection's socket for those told of
// arrivals. It only polls: the runtime's thread reads the socket.
struct Arrivals {
  std::mutex m;
  int wake = -1;  // an eventfd: the socket or the arming changed
  int socket = -1;
  bool armed = false;
  std::map<int, std::function<void()>> tellers;
  int nextId = 0;

  void run() {
    for (;;) {
      pollfd fds[2] = {{wake, POLLIN, 0}, {-1, POLLIN, 0}};
      {
        std::lock_guard lk(m);
        if (armed) fds[1].fd = socket;
      }
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[0].revents & POLLIN) {
        std::uint64_t n;
        [[maybe_unused]] ssize_t r = ::read(wake, &n, sizeof n);
      }
      if (fds[1].fd < 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      std::lock_guard lk(m);
      if (!armed || socket != fds[1].fd) continue;
      armed = false;  // until heard() has read what came
      for (auto& [id, arrived] : tellers) arrived();
    }
  }

  // Called by the runtime's thread after it read what had arrived.
  void arm(PGconn* conn) {
    int now = conn ? PQsocket(conn) : -1;
    std::lock_guard lk(m);
    if (wake < 0 || tellers.empty() || (armed && socket == now)) return;
    socket = now;
    armed = now >= 0;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(wake, &one, sizeof one);
  }
};

Arrivals& A() {
  static auto* a = new Arrivals;  // its thread lives as long as the process
  return *a;
}

void armArrivals(PGconn* conn) { A().arm(conn); }

}  // namespace

int tellArrivals(std::function<void()> arrived) {
  Arrivals& a = A();
  int id;
  {
    std::lock_guard lk(a.m);
    if (a.wake < 0) {
      a.wake = ::eventfd(0, EFD_CLOEXEC);
      if (a.wake < 0) return 0;
      std::thread([&a] { a.run(); }).detach();
    }
    id = ++a.nextId;
    a.tellers[id] = std::move(arrived);
  }
  a.arm(theLink().conn);
  return id;
}

void stopTelling(int id) {
  Arrivals& a = A();
  std::lock_guard lk(a.m);
  a.tellers.erase(id);
  if (a.tellers.empty()) a.armed = false;  // the thread stops polling at its next wake
}

void onLost(void (*hook)()) { theLink().lostHooks.push_back(hook); }

}  // namespace files::server
