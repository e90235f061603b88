// The browse engine against its floor and against a naive pager, on files of
// 1,000, 100,000 and 1,000,000 records (and 10,000,000 when
// VANTOR_BENCH_10M is set).
//
// The floor is what one page costs in the plain SQLite API: one prepared
// keyset statement, bound and stepped over one page of rows (and, for a line
// scroll, over one row). Each engine step times the matching floor operation
// right after itself, in the same iteration, so its "x_floor" counter is a
// ratio measured in one run under the same load. The engine seeks from the
// rows it shows, so a step costs the same whatever the size of the file; a
// pager that counts its way in with LIMIT/OFFSET pays for every record before
// the page.
//
// All read the same keyed file, 20 rows to a page, in name order. The engine
// runs its caller loop on this thread with a real list control in a window
// model; no backend is involved.
//
// The files are kept in $VANTOR_BENCH_DIR (default: vantor-browse-bench in
// the temporary folder) and reused by later runs; a file whose record count
// is wrong is built again. The 10,000,000-record file takes some 15 seconds
// to build and 0.45 GB of disk. Typical run:
//
//   VANTOR_BENCH_10M=1 demo_bench --benchmark_filter='Floor|Engine'
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// At the end the run prints each step's median at every size, its ratio to
// the floor and its 10M (or largest) ÷ 1K ratio.
//
// The same engine steps run on a PostgreSQL server ("server reset" ...) at
// 1,000 and 1,000,000 records when $VANTOR_BENCH_DATABASE holds a connection
// string: the files are tables in its current schema, kept and reused like
// the files, and the floor is the same keyset statement prepared on the
// server through libpq. The program's files follow VANTOR_DATABASE, so run
// these by themselves:
//
//   scripts/pg_cluster.sh start /tmp/bench-pg      (prints the string)
//   VANTOR_BENCH_DATABASE='host=/tmp/bench-pg ...' demo_bench --benchmark_filter=Server
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include "browse/qnbrowse.h"
#include "platform/files/fields.h"
#include "platform/files/keyed_file.h"
#include "platform/files/server_link.h"
#include "platform/runtime/queue.h"
#include "platform/runtime/window.h"

namespace {

constexpr int kPage = 20;
constexpr int kList = 1;

#pragma pack(push, 1)
struct Rec {
  std::int32_t NO;
  files::String<20> NAME;
};
struct Row {
  files::String<20> NAME;
  files::String<255> POSITION;
};
#pragma pack(pop)

const rt::Layout kRec{"BEN", sizeof(Rec),
                      {{"BEN:NO", rt::FieldType::Long, 0, 4}, {"BEN:NAME", rt::FieldType::String, 4, 20}}};
const rt::Layout kRow{"ROW", sizeof(Row),
                      {{"NAME", rt::FieldType::String, 0, 20}, {"POSITION", rt::FieldType::String, 20, 255}}};

std::string nameOf(long i) {
  char b[32];
  std::snprintf(b, sizeof b, "N%08ld", i);
  return b;
}

bool withTenMillion() {
  const char* v = std::getenv("VANTOR_BENCH_10M");
  return v && *v && std::string(v) != "0";
}

// The server for the "server" steps, "" for none.
std::string benchDatabase() {
  const char* d = std::getenv("VANTOR_BENCH_DATABASE");
  return d ? d : "";
}

std::filesystem::path benchFolder() {
  static std::filesystem::path folder = [] {
    const char* d = std::getenv("VANTOR_BENCH_DIR");
    std::filesystem::path p = d && *d ? std::filesystem::path(d)
                                      : std::filesystem::temp_directory_path() / "vantor-browse-bench";
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

using Clock = std::chrono::steady_clock;

// A window of one list, a page of 20 rows high.
rt::WindowDef listWindow(const std::string& title) {
  rt::WindowDef d;
  d.title = title;
  rt::ControlDef list;
  list.kind = rt::ControlKind::List;
  list.id = "?LIST";
  list.w = 100;
  list.h = 10 * kPage + 2;
  list.imm = true;
  list.format = "80L(1)@S20@";
  d.controls = {list};
  return d;
}
double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// One file of n records, a list over it in a window, the floor's statements
// and a naive pager on the same database file; or, `onServer`, a table on the
// bench server with the floor's statements prepared there.
struct Browse {
  long n;
  bool onServer;
  PGconn* pg = nullptr;  // the floor's connection to the server
  Rec rec{};
  std::unique_ptr<files::KeyedFile> file;
  files::Key key;
  rt::Queue<Row> queue{kRow};
  std::unique_ptr<rt::Window> win;
  std::uint8_t handle = 0;
  sqlite3* db = nullptr;
  sqlite3_stmt* page = nullptr;
  sqlite3_stmt* below = nullptr;
  sqlite3_stmt* count = nullptr;
  sqlite3_stmt* after = nullptr;    // the floor: keyset forward
  sqlite3_stmt* before = nullptr;   // the floor: keyset backward
  sqlite3_stmt* oneAfter = nullptr; // the floor of a line: one row forward

  Browse(long records, bool server) : n(records), onServer(server) {
    files::setDataFolder(benchFolder());  // other benchmarks may have moved it
    std::string name = "BROWSE" + std::to_string(n);
    file = std::make_unique<files::KeyedFile>(
        name, kRec, &rec, std::vector<files::KeyDef>{{"BEN:KEY_NAME", "BEN:Key_Name", {"BEN:NAME"}, true, true}});
    key = files::Key{file.get(), 1};
    // A file at its own path stays a file whatever VANTOR_DATABASE says.
    if (!onServer) file->setPath(benchFolder() / (name + std::string(files::kExtension)));
    if (onServer) {
      ::setenv("VANTOR_DATABASE", benchDatabase().c_str(), 1);
      pg = PQconnectdb(benchDatabase().c_str());
      if (PQstatus(pg) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(pg));
      PQsetNoticeProcessor(pg, [](void*, const char*) {}, nullptr);
    }
    if (!reuse()) onServer ? buildOnServer() : build();

    win = std::make_unique<rt::Window>(listWindow(name));
    win->bind(kList, &queue);
    win->open();
    win->accept();  // opened
    handle = QNB_OPEN(kList, static_cast<std::uint16_t>(win->id()), 0, 1);
    run();
    if (onServer) {
      prepareOnServer(name);
      return;
    }

    // Opened as the file manager opens its files, so that the floor is what
    // the same connection could do at best.
    if (sqlite3_open_v2(file->path().c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
      throw std::runtime_error("sqlite3_open");
    std::string t = "\"" + name + "\"";
    prepare(page, "SELECT NAME, _RECNO FROM " + t +
                      " ORDER BY NAME COLLATE NOCASE, _RECNO LIMIT ?1 OFFSET ?2");
    prepare(below, "SELECT count(*) FROM " + t + " WHERE NAME < ?1 COLLATE NOCASE");
    prepare(count, "SELECT count(*) FROM " + t);
    // The key is unique: the record number plays no part in its order.
    const std::string cols = "SELECT _RECNO, NO, NAME FROM " + t;
    prepare(after, cols + " WHERE NAME > ?1 COLLATE NOCASE ORDER BY NAME COLLATE NOCASE");
    prepare(before, cols + " WHERE NAME < ?1 COLLATE NOCASE ORDER BY NAME COLLATE NOCASE DESC");
    prepare(oneAfter, cols + " WHERE NAME > ?1 COLLATE NOCASE ORDER BY NAME COLLATE NOCASE LIMIT 1");
  }
  ~Browse() {
    for (sqlite3_stmt* s : {page, below, count, after, before, oneAfter}) sqlite3_finalize(s);
    sqlite3_close(db);
    PQfinish(pg);
    QNB_CLOSE(handle);
    win.reset();
    file->close();
  }

  void prepare(sqlite3_stmt*& s, const std::string& sql) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db));
  }

  // A file left by an earlier run, complete.
  bool reuse() {
    if (!file->open()) return false;
    if (file->records() == n) return true;
    file->close();
    return false;
  }
  // Built under a temporary name and moved into place when complete, so a
  // run stopped half-way leaves nothing that looks reusable.
  void build() {
    std::filesystem::path final = file->path();
    std::filesystem::path partial = final.string() + ".partial";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    file->setPath(partial);
    if (!file->create() || !file->open()) throw std::runtime_error("cannot create " + partial.string());
    std::fprintf(stderr, "building %s (%ld records)\n", final.c_str(), n);
    for (long i = 1; i <= n;) {
      if (!files::begin({file.get()})) throw std::runtime_error(files::errorText());
      for (long end = std::min(n, i + 99999); i <= end; ++i) {
        rec.NO = static_cast<std::int32_t>(i);
        rec.NAME = nameOf(i);
        if (!file->add()) throw std::runtime_error(files::errorText());
      }
      if (!files::commit()) throw std::runtime_error(files::errorText());
    }
    file->close();
    std::filesystem::rename(partial, final);
    file->setPath(final);
    if (!file->open()) throw std::runtime_error("cannot open " + final.string());
  }
  // On the server the records are made there, in one statement.
  void buildOnServer() {
    file->remove();
    if (!file->create() || !file->open()) throw std::runtime_error(files::driverErrorText());
    std::fprintf(stderr, "building %s on the server (%ld records)\n", file->name().c_str(), n);
    std::string t = "\"" + file->name() + "\"";
    pgExec("INSERT INTO " + t + " (\"NO\", \"NAME\") SELECT g, 'N' || lpad(g::text, 8, '0') "
           "FROM generate_series(1, " + std::to_string(n) + ") g");
    pgExec("VACUUM ANALYZE " + t);
  }
  void pgExec(const std::string& sql) {
    PGresult* r = PQexec(pg, sql.c_str());
    ExecStatusType st = PQresultStatus(r);
    std::string err = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(err);
  }
  // The floor's statements: the keyset seek of the file manager's key.
  void prepareOnServer(const std::string& name) {
    const std::string sel = "SELECT \"_RECNO\", \"NO\", \"NAME\" FROM \"" + name + "\" WHERE lower(\"NAME\") ";
    const std::string param = " lower($1::text COLLATE \"C\") ORDER BY lower(\"NAME\")";
    for (auto [id, sql] : {std::pair{"after", sel + ">" + param + " LIMIT $2"},
                           std::pair{"before", sel + "<" + param + " DESC LIMIT $2"}}) {
      PGresult* r = PQprepare(pg, id, sql.c_str(), 0, nullptr);
      bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
      PQclear(r);
      if (!ok) throw std::runtime_error(PQerrorMessage(pg));
    }
  }

  qnb::Handle& h() { return qnb::handle(handle); }

  // The caller loop: format each row, stop at Idle.
  void run() {
    for (;;) {
      QNB_BROWSE(handle, *file, &rec, kRec, key, queue, queue.buffer.POSITION);
      if (h().State == qnb::FormatRow)
        queue.buffer.NAME = rec.NAME.str();
      else if (h().State == qnb::Idle)
        return;
    }
  }
  void event(int ev) {
    win->post(ev, kList);
    win->accept();
    run();
  }
  void locate(long i) {
    rec.NAME = nameOf(i);
    h().State = qnb::Reset;
    h().LocateMode = 1;
    queue.free();
    win->post(rt::EVENT_USER + 1, kList);
    win->accept();
    run();
  }
  int thumb() const { return win->control(kList).thumb; }

  // ---- the floor: rows beyond `from` in one direction, each read into a
  // record as the file manager would; returns how many there were and leaves
  // `from` at the last.
  Rec floorRec{};
  enum Dir { After, Before, OneAfter };
  int floorStep(Dir d, std::string& from, int rows) {
    if (onServer) return floorStepOnServer(d == Before ? "before" : "after", from, d == OneAfter ? 1 : rows);
    return floorStep(d == After ? after : d == Before ? before : oneAfter, from, rows);
  }
  int floorStepOnServer(const char* stmt, std::string& from, int rows) {
    std::string limit = std::to_string(rows);
    const char* values[] = {from.c_str(), limit.c_str()};
    PGresult* r = PQexecPrepared(pg, stmt, 2, values, nullptr, nullptr, 0);
    int got = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    for (int i = 0; i < got; ++i) {
      benchmark::DoNotOptimize(std::strtoll(PQgetvalue(r, i, 0), nullptr, 10));
      floorRec.NO = static_cast<std::int32_t>(std::strtol(PQgetvalue(r, i, 1), nullptr, 10));
      floorRec.NAME = std::string_view(PQgetvalue(r, i, 2), static_cast<std::size_t>(PQgetlength(r, i, 2)));
    }
    PQclear(r);
    if (got) from = floorRec.NAME.str();
    benchmark::DoNotOptimize(floorRec);
    return got;
  }
  int floorStep(sqlite3_stmt* s, std::string& from, int rows) {
    sqlite3_bind_text(s, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
    int got = 0;
    while (got < rows && sqlite3_step(s) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
      floorRec.NO = static_cast<std::int32_t>(sqlite3_column_int64(s, 1));
      floorRec.NAME = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                       static_cast<std::size_t>(sqlite3_column_bytes(s, 2)));
      ++got;
    }
    sqlite3_reset(s);
    if (got) from = floorRec.NAME.str();
    benchmark::DoNotOptimize(floorRec);
    return got;
  }

  // ---- the naive pager: rows [offset, offset + kPage)
  std::vector<std::string> rows;
  void naivePage(long offset) {
    rows.clear();
    sqlite3_bind_int64(page, 1, kPage);
    sqlite3_bind_int64(page, 2, offset);
    while (sqlite3_step(page) == SQLITE_ROW)
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(page, 0)));
    sqlite3_reset(page);
  }
  long naiveCount() {
    sqlite3_step(count);
    long c = sqlite3_column_int64(count, 0);
    sqlite3_reset(count);
    return c;
  }
  long naiveBelow(const std::string& name) {
    sqlite3_bind_text(below, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(below);
    long c = sqlite3_column_int64(below, 0);
    sqlite3_reset(below);
    return c;
  }
};

// Built once per size and kept to the end of the process: the runtime's
// window registry may already be gone when static objects are destroyed, so
// they are never destroyed.
Browse& browseOf(long n, bool onServer = false) {
  static std::map<std::pair<long, bool>, Browse*> files;
  Browse*& b = files[{n, onServer}];
  if (!b) b = new Browse(n, onServer);
  return *b;
}

// A benchmark of the server's steps without a server to run on says so.
bool noServer(benchmark::State& state, bool onServer) {
  if (!onServer || !benchDatabase().empty()) return false;
  state.SkipWithError("VANTOR_BENCH_DATABASE names no server");
  return true;
}

long middle(long n) { return n / 2; }

// ---- the summary printed at the end -------------------------------------------

// Per step and size: the mean of each repetition's engine and floor times.
struct Sample {
  std::vector<double> engine, floor;
};
std::map<std::string, std::map<long, Sample>>& samples() {
  static std::map<std::string, std::map<long, Sample>> s;
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Summary {
  Summary() { samples(); }  // made first, so it is destroyed after this
  ~Summary() {
    if (samples().empty()) return;
    std::fprintf(stderr, "\n%-10s %10s %10s %10s %8s\n", "step", "records", "engine us", "floor us",
                 "x floor");
    for (auto& [step, bySize] : samples()) {
      for (auto& [n, s] : bySize) {
        double e = median(s.engine), f = median(s.floor);
        std::fprintf(stderr, "%-10s %10ld %10.2f %10.2f %8.2f\n", step.c_str(), n, e, f, f > 0 ? e / f : 0);
      }
      const Sample& small = bySize.begin()->second;
      const Sample& large = bySize.rbegin()->second;
      if (bySize.size() > 1 && median(small.engine) > 0)
        std::fprintf(stderr, "%-10s %10s %10.2f\n", step.c_str(), "large/1K",
                     median(large.engine) / median(small.engine));
    }
  }
} gSummary;

// Times one engine step and then its floor operation in every iteration;
// the benchmark's own time is the engine's (manual time). On a server the
// engine's step ends by sending its COMMIT without waiting for the answer;
// that answer is read between the two, outside both times, so that the
// floor's query does not share the server with the engine's COMMIT (a user's
// next step comes long after the answer has arrived).
struct Paired {
  benchmark::State& state;
  std::string step;
  bool onServer = false;
  double engine = 0, floor = 0;
  long count = 0;

  template <class Engine, class Floor>
  void time(Engine&& e, Floor&& f) {
    auto t0 = Clock::now();
    e();
    auto t1 = Clock::now();
    if (onServer) files::server::inBlock();  // reads the COMMIT's answer
    auto t2 = Clock::now();
    f();
    auto t3 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    engine += micros(t1 - t0);
    floor += micros(t3 - t2);
    ++count;
  }
  ~Paired() {
    if (!count) return;
    state.counters["floor_us"] = floor / count;
    state.counters["x_floor"] = engine / floor;
    Sample& s = samples()[step][state.range(0)];
    s.engine.push_back(engine / count);
    s.floor.push_back(floor / count);
  }
};

// The floor's walks: pages (or rows) onward from where the last one ended,
// starting again from a quarter of the file at an end. The engine walks from
// the middle: neither reads what the other has just brought into the
// processor's caches.
struct FloorWalk {
  Browse& b;
  std::string from;
  explicit FloorWalk(Browse& b) : b(b), from(nameOf(b.n / 4)) {}
  void page(bool forward) {
    if (b.floorStep(forward ? Browse::After : Browse::Before, from, kPage) < kPage) from = nameOf(b.n / 4);
  }
  void row() {
    if (b.floorStep(Browse::OneAfter, from, 1) < 1) from = nameOf(b.n / 4);
  }
};

// Random records, the same sequence in every run; the floor draws from a
// sequence of its own.
struct Random {
  unsigned long x;
  long pick(long n) {
    x = x * 6364136223846793005ul + 1442695040888963407ul;
    return static_cast<long>((x >> 33) % static_cast<unsigned long>(n)) + 1;
  }
};

// Walks from the middle; when a walk reaches an end it starts again from the
// middle, outside the timing.
void walk(benchmark::State& state, std::string step, int ev, int endThumb, bool onServer) {
  if (noServer(state, onServer)) return;
  Browse& b = browseOf(state.range(0), onServer);
  if (onServer) step = "server " + step;
  const bool down = ev == rt::EVENT_SCROLLDOWN || ev == rt::EVENT_PAGEDOWN;
  auto start = [&] {
    b.locate(middle(b.n));
    if (down) b.event(rt::EVENT_PAGEDOWN);  // onto the last row
  };
  start();
  FloorWalk floor(b);
  qnb::resetReads();
  {
    Paired p{state, step, onServer};
    for (auto _ : state) {
      if (ev == rt::EVENT_SCROLLDOWN)
        p.time([&] { b.event(ev); }, [&] { floor.row(); });
      else
        p.time([&] { b.event(ev); }, [&] { floor.page(ev == rt::EVENT_PAGEDOWN); });
      if (b.thumb() == endThumb) start();
    }
  }
  state.counters["reads/step"] =
      benchmark::Counter(static_cast<double>(qnb::reads().sequential), benchmark::Counter::kAvgIterations);
}

void reset(benchmark::State& state, bool onServer) {
  if (noServer(state, onServer)) return;
  Browse& b = browseOf(state.range(0), onServer);
  Paired p{state, onServer ? "server reset" : "reset", onServer};
  for (auto _ : state) {
    std::string first;
    p.time(
        [&] {
          b.h().State = qnb::Reset;
          b.event(rt::EVENT_USER + 1);
        },
        [&] { b.floorStep(Browse::After, first, kPage); });
  }
}
void bottom(benchmark::State& state, bool onServer) {
  if (noServer(state, onServer)) return;
  Browse& b = browseOf(state.range(0), onServer);
  Paired p{state, onServer ? "server bottom" : "bottom", onServer};
  for (auto _ : state) {
    std::string end = "~";
    p.time([&] { b.event(rt::EVENT_SCROLLBOTTOM); }, [&] { b.floorStep(Browse::Before, end, kPage); });
  }
}
void locate(benchmark::State& state, bool onServer) {
  if (noServer(state, onServer)) return;
  Browse& b = browseOf(state.range(0), onServer);
  Paired p{state, onServer ? "server locate" : "locate", onServer};
  Random engine{12345}, floor{54321};
  for (auto _ : state) {
    long i = engine.pick(b.n);
    std::string at = nameOf(floor.pick(b.n) - 1);
    p.time([&] { b.locate(i); }, [&] { b.floorStep(Browse::After, at, kPage); });
  }
}

void BM_Engine_Reset(benchmark::State& state) { reset(state, false); }
void BM_Engine_LineDown(benchmark::State& state) { walk(state, "line down", rt::EVENT_SCROLLDOWN, 100, false); }
void BM_Engine_PageDown(benchmark::State& state) { walk(state, "page down", rt::EVENT_PAGEDOWN, 100, false); }
void BM_Engine_PageUp(benchmark::State& state) { walk(state, "page up", rt::EVENT_PAGEUP, 0, false); }
void BM_Engine_Bottom(benchmark::State& state) { bottom(state, false); }
void BM_Engine_Locate(benchmark::State& state) { locate(state, false); }

void BM_Server_Reset(benchmark::State& state) { reset(state, true); }
void BM_Server_LineDown(benchmark::State& state) { walk(state, "line down", rt::EVENT_SCROLLDOWN, 100, true); }
void BM_Server_PageDown(benchmark::State& state) { walk(state, "page down", rt::EVENT_PAGEDOWN, 100, true); }
void BM_Server_PageUp(benchmark::State& state) { walk(state, "page up", rt::EVENT_PAGEUP, 0, true); }
void BM_Server_Bottom(benchmark::State& state) { bottom(state, true); }
void BM_Server_Locate(benchmark::State& state) { locate(state, true); }

// The floor alone: one page forward, one page backward, one row forward.
void BM_Floor_PageForward(benchmark::State& state) {
  FloorWalk floor(browseOf(state.range(0)));
  for (auto _ : state) floor.page(true);
}
void BM_Floor_PageBackward(benchmark::State& state) {
  FloorWalk floor(browseOf(state.range(0)));
  for (auto _ : state) floor.page(false);
}
void BM_Floor_Row(benchmark::State& state) {
  FloorWalk floor(browseOf(state.range(0)));
  for (auto _ : state) floor.row();
}

// The file manager alone: one page of reads forward from the start, the
// share of a reset that is not the engine's.
void BM_File_PageOfReads(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) {
    b.file->set(b.key);
    for (int i = 0; i < kPage; ++i) b.file->next();
  }
}

// The naive pager at the same places: the middle of the file for scrolling,
// the end for the bottom, a random key for the locate.
void BM_Naive_Reset(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) b.naivePage(0);
}
void BM_Naive_LineDown(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) b.naivePage(++offset % (b.n - kPage));
}
void BM_Naive_PageDown(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) {
    offset += kPage;
    if (offset > b.n - kPage) offset = middle(b.n);
    b.naivePage(offset);
  }
}
void BM_Naive_PageUp(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  long offset = middle(b.n);
  for (auto _ : state) {
    offset -= kPage;
    if (offset < 0) offset = middle(b.n);
    b.naivePage(offset);
  }
}
void BM_Naive_Bottom(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  for (auto _ : state) b.naivePage(b.naiveCount() - kPage);
}
void BM_Naive_Locate(benchmark::State& state) {
  Browse& b = browseOf(state.range(0));
  Random random{12345};
  for (auto _ : state) b.naivePage(b.naiveBelow(nameOf(random.pick(b.n))));
}

// Opening a list on a file to its first page: the file opened, the list
// made and its first page read, against QSqlQueryModel's first page of the
// same file in name order (its connection opened, the query run, twenty rows
// read), both in every iteration; "x_qsql" is the ratio. The window model is
// made beforehand, outside the time.
void needApp() {
  static int argc = 1;
  static char name[] = "demo_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return;
  const char* x = std::getenv("DISPLAY");
  if (!std::getenv("QT_QPA_PLATFORM") && (!x || !*x)) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new QApplication(argc, argv);
}

void BM_Open_FirstPage(benchmark::State& state) {
  needApp();
  Browse& b = browseOf(state.range(0));
  const std::filesystem::path path = b.file->path();
  const std::string table = "\"" + b.file->name() + "\"";
  b.file->close();
  double engine = 0, qsql = 0;
  for (auto _ : state) {
    Rec rec{};
    files::KeyedFile file(b.file->name(), kRec, &rec,
                          {{"BEN:KEY_NAME", "BEN:Key_Name", {"BEN:NAME"}, true, true}});
    file.setPath(path);
    files::Key key{&file, 1};
    rt::Queue<Row> queue{kRow};
    rt::Window win(listWindow(b.file->name()));
    win.bind(kList, &queue);
    win.open();
    win.accept();
    auto t0 = Clock::now();
    if (!file.open()) throw std::runtime_error(files::errorText());
    std::uint8_t handle = QNB_OPEN(kList, static_cast<std::uint16_t>(win.id()), 0, 1);
    for (;;) {
      QNB_BROWSE(handle, file, &rec, kRec, key, queue, queue.buffer.POSITION);
      if (qnb::handle(handle).State == qnb::FormatRow) queue.buffer.NAME = rec.NAME.str();
      else if (qnb::handle(handle).State == qnb::Idle) break;
    }
    auto t1 = Clock::now();
    if (queue.records() != kPage) throw std::runtime_error("no first page");
    QNB_CLOSE(handle);
    file.close();

    auto t2 = Clock::now();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
      db.setDatabaseName(QString::fromStdString(path.string()));
      if (!db.open()) throw std::runtime_error("QSqlDatabase");
      QSqlQueryModel model;
      model.setQuery(QSqlQuery(QString::fromStdString("SELECT NAME, _RECNO FROM " + table +
                                                      " ORDER BY NAME COLLATE NOCASE"),
                               db));
      std::string last;
      for (int r = 0; r < kPage; ++r) last = model.data(model.index(r, 0)).toString().toStdString();
      benchmark::DoNotOptimize(last);
      if (last.empty()) throw std::runtime_error("QSqlQueryModel: no first page");
      model.clear();
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    auto t3 = Clock::now();
    engine += micros(t1 - t0);
    qsql += micros(t3 - t2);
    state.SetIterationTime(micros(t1 - t0) / 1e6);
  }
  state.counters["qsql_us"] = benchmark::Counter(qsql, benchmark::Counter::kAvgIterations);
  state.counters["x_qsql"] = engine / qsql;
  if (!b.file->open()) throw std::runtime_error(files::errorText());
}

// The engine and its floor at every size; the naive pager up to 1M, where
// one of its steps already takes tens of milliseconds.
void allSizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000L, 100000L, 1000000L}) b->Arg(n);
  if (withTenMillion()) b->Arg(10000000L);
  b->Unit(benchmark::kMicrosecond);
}
void engineSizes(benchmark::internal::Benchmark* b) {
  allSizes(b);
  b->UseManualTime();
}
void serverSizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000L, 1000000L}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
  b->UseManualTime();
}
void naiveSizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000L, 100000L, 1000000L}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Floor_PageForward)->Apply(allSizes);
BENCHMARK(BM_Floor_PageBackward)->Apply(allSizes);
BENCHMARK(BM_Floor_Row)->Apply(allSizes);
BENCHMARK(BM_Engine_Reset)->Apply(engineSizes);
BENCHMARK(BM_File_PageOfReads)->Apply(allSizes);
BENCHMARK(BM_Naive_Reset)->Apply(naiveSizes);
BENCHMARK(BM_Engine_LineDown)->Apply(engineSizes);
BENCHMARK(BM_Naive_LineDown)->Apply(naiveSizes);
BENCHMARK(BM_Engine_PageDown)->Apply(engineSizes);
BENCHMARK(BM_Naive_PageDown)->Apply(naiveSizes);
BENCHMARK(BM_Engine_PageUp)->Apply(engineSizes);
BENCHMARK(BM_Naive_PageUp)->Apply(naiveSizes);
BENCHMARK(BM_Engine_Bottom)->Apply(engineSizes);
BENCHMARK(BM_Naive_Bottom)->Apply(naiveSizes);
BENCHMARK(BM_Engine_Locate)->Apply(engineSizes);
BENCHMARK(BM_Naive_Locate)->Apply(naiveSizes);
BENCHMARK(BM_Server_Reset)->Apply(serverSizes);
BENCHMARK(BM_Server_LineDown)->Apply(serverSizes);
BENCHMARK(BM_Server_PageDown)->Apply(serverSizes);
BENCHMARK(BM_Server_PageUp)->Apply(serverSizes);
BENCHMARK(BM_Server_Bottom)->Apply(serverSizes);
BENCHMARK(BM_Server_Locate)->Apply(serverSizes);
BENCHMARK(BM_Open_FirstPage)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
