// The graph file's records (see graph_file.h), GK_LOADGRAPH and
// GK_DELETEGRAPH. The pick and save windows are in graph_windows.cpp.
#include "chart/graph_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "chart/graph_data.h"
#include "chart/queue_rows.h"
#include "chart/serial.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace gk {

files::KeyedFile GRAPHFILE("GRAPHDATA", GraphFileLayout(), &GKD,
                           {{"GKD:BY_GRAPHID", "GKD:By_GraphId", {"GKD:GRAPHID", "GKD:DATATYPE"}, false, false}});
const files::Key GKD_BY_GRAPHID{&GRAPHFILE, 1};

namespace {

constexpr int kOpenAttempts = 10;

void Busy(bool on) { rt::setBusyCursor(on); }

void Exclaim(const std::string& text, const char* caption) {
  rt::message(text, caption, rt::Icon::Exclamation, rt::BUTTON_OK);
}

// The folder a new file would go into must be there already: the user
// named it, and a mistyped folder is not made on the way.
bool FolderMissing(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return false;
  files::setError(files::ERR_DRIVER, ENOENT, std::generic_category().message(ENOENT));
  return true;
}

// The path the last open tried: a file of no bytes there is "not found" to
// the file manager (it may be made a graph file), but not to the user.
std::string gTriedPath;

bool EmptyFileAt(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 &&
         !ec;
}

// Opens the file at `path` (10 attempts); `create` makes it when missing.
bool OpenGraphFile(const std::string& path, bool create) {
  GRAPHFILE.close();
  gTriedPath = path;
  if (path.empty()) {
    // A blank path would be the file manager's own default file.
    files::setError(files::ERR_NOT_FOUND);
    return false;
  }
  GRAPHFILE.setPath(path);
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    if (GRAPHFILE.open()) return true;
    if (files::errorCode() != files::ERR_NOT_FOUND || !create) continue;
    if (FolderMissing(path) || !GRAPHFILE.create()) return false;
  }
  return false;
}

void Close() {
  if (files::inTransaction()) files::rollback();
  GRAPHFILE.endReads();
  GRAPHFILE.close();
}

// Positions at (id, type): the next read gives the first record not below.
bool SetAt(std::int64_t id, int type) {
  GKD = ClearedGraphFileRecord();
  GKD.GRAPHID = static_cast<std::int32_t>(id);
  GKD.DATATYPE = static_cast<std::uint8_t>(type);
  return GRAPHFILE.setAt(GKD_BY_GRAPHID);
}

// The next record when it belongs to graph `id`; false at its end (no
// error set) or when a read fails (the error says why).
bool NextOf(std::int32_t id) {
  if (!GRAPHFILE.next()) {
    if (files::errorCode() == files::ERR_NO_RECORD) files::clearError();
    return false;
  }
  return GKD.GRAPHID == id;
}

constexpr const char* kNoGraphIdLeft = "No Graph Id Left - The Graph File Holds the Highest Id There Is";

// The id of a new graph: one more than the highest in the file. A file whose
// highest id is the last one there is (or one too large for an id at all,
// written by another program, which reads back as no valid id) has none
// left: `noneLeft` is set and nothing is given out, never 0 or a used id.
bool NewGraphId(std::int32_t& id, bool& noneLeft) {
  if (!GRAPHFILE.setEnd(GKD_BY_GRAPHID)) return false;
  if (!GRAPHFILE.previous()) {
    if (files::errorCode() != files::ERR_NO_RECORD) return false;
    id = 1;
    return true;
  }
  if (GKD.GRAPHID < 1 || GKD.GRAPHID == std::numeric_limits<std::int32_t>::max()) {
    noneLeft = true;
    return false;
  }
  id = GKD.GRAPHID + 1;
  return true;
}

// A graph of no rows still holds its id in the file, by one row of type 0
// (no data type: never loaded into a queue, never listed), so the next new
// graph cannot be given the same id and later lose its rows to this one.
enum : std::uint8_t { kIdHolder = 0 };

// Deletes every record of graph `id`; false when a read or delete failed.
bool EraseGraph(std::int32_t id) {
  if (!SetAt(id, 0)) return false;
  while (NextOf(id))
    if (!GRAPHFILE.erase()) return false;
  return files::errorCode() == files::ERR_NONE;
}

bool AddRows(std::int32_t id, const GraphDataQueue& rows) {
  if (rows.records() == 0) {
    GKD = ClearedGraphFileRecord();
    GKD.GRAPHID = id;
    GKD.DATATYPE = kIdHolder;
    return GRAPHFILE.add();
  }
  for (int n = 1; n <= rows.records(); ++n) {
    const auto& row = *static_cast<const GraphDataRow*>(rows.row(n));
    GKD.GRAPHID = id;
    GKD.DATATYPE = row.DATATYPE;
    GKD.SETNUM = row.SETNUM;
    GKD.POINTNUM = row.POINTNUM;
    GKD.DATAVALUE = row.DATAVALUE;
    if (!GRAPHFILE.add()) return false;
  }
  return true;
}

// Undoes the transaction, closes the file and tells the user why; false.
bool WriteFailed() {
  std::string text = GraphFileError();
  Close();
  Busy(false);
  Exclaim(text, "Error Writing Record");
  return false;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Text(const char* text, std::size_t n) { return rt::getString(text, n); }

}  // namespace

std::string GraphFileError() {
  switch (files::errorCode()) {
    case files::ERR_INVALID_FILE: return "File is not a Graph File";
    case files::ERR_NOT_FOUND:
      return EmptyFileAt(gTriedPath) ? "File is Empty: not a Graph File" : files::errorText();
    case files::ERR_DRIVER: {
      std::string text = files::driverErrorText();
      return text.empty() ? files::errorText() : text;
    }
    default: return files::errorText();
  }
}

std::string DataFilePath() { return Text(QN_GKW_DATAFILEPATH, sizeof QN_GKW_DATAFILEPATH); }
void SetDataFilePath(const std::string& path) { rt::setString(QN_GKW_DATAFILEPATH, sizeof QN_GKW_DATAFILEPATH, path); }
void SetGraphName(const std::string& name) { rt::setString(QN_GKW_GRAPHNAME, sizeof QN_GKW_GRAPHNAME, name); }

std::string NameOf(const GraphDataQueue& q) {
  for (int n = 1; n <= q.records(); ++n) {
    const auto& row = *static_cast<const GraphDataRow*>(q.row(n));
    if (row.DATATYPE == dt::GraphName) return row.DATAVALUE.str();
  }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a == b;
  std::error_code ec;
  auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
  if (ec) return a == b;
  auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
  return ec ? a == b : pa == pb;
}

// ---- the list of a file's graphs ---------------------------------------------

void FillGraphList(GraphListQueue& list, const std::string& path, bool missingIsFine, bool quiet) {
  list.free();
  Busy(true);
  if (!OpenGraphFile(path, false)) {
    Busy(false);
    if (quiet || (files::errorCode() == files::ERR_NOT_FOUND && missingIsFine)) return;
    std::string text = GraphFileError();
    if (text.size() < 40) text.resize(40, ' ');
    rt::beep();
    Exclaim("\r\n" + text + "\r\n", "Error Opening Graph File");
    return;
  }
  // Graph by graph: the first record at (id, 8) is the name when it is of
  // graph id and of type 8; a gap in the ids is stepped over at once.
  bool full = false;
  GRAPHFILE.beginReads();
  for (std::int64_t id = 1; id <= std::numeric_limits<std::int32_t>::max(); ++id) {
    if (!SetAt(id, dt::GraphName) || !GRAPHFILE.next()) break;
    if (GKD.GRAPHID != id) {
      if (GKD.GRAPHID < id) break;  // a damaged key: never loop
      id = GKD.GRAPHID - 1;
      continue;
    }
    if (GKD.DATATYPE != dt::GraphName) continue;
    list.buffer.NAME = GKD.DATAVALUE.str();
    list.buffer.GRAPHID = GKD.GRAPHID;
    list.buffer.UPPERNAME = Upper(GKD.DATAVALUE.str());
    if (!QueueAdd(list)) {
      full = true;
      break;
    }
  }
  Close();
  list.sort({3});
  Busy(false);
  if (full) rt::message(kNoMemory);
}

// ---- writing -------------------------------------------------------------------

bool StoreGraph(const std::string& path, std::int32_t& id, const GraphDataQueue& rows) {
  Busy(true);
  if (!OpenGraphFile(path, true)) {
    Busy(false);
    Exclaim(GraphFileError(), "Error Opening File");
    return false;
  }
  std::int32_t graph = id == -1 ? 0 : id;
  // One transaction from choosing the id to the last row: another copy of
  // the program saving meanwhile waits, and a failure leaves the graph that
  // was there.
  bool noneLeft = false;
  bool ok = files::begin({&GRAPHFILE});
  ok = ok && (graph == 0 ? NewGraphId(graph, noneLeft) : EraseGraph(graph));
  ok = ok && AddRows(graph, rows);
  ok = ok && files::commit();
  if (noneLeft) {
    Close();
    Busy(false);
    Exclaim(kNoGraphIdLeft, "Error Writing Record");
    return false;
  }
  if (!ok) return WriteFailed();
  Close();
  Busy(false);
  id = graph;
  return true;
}

// ---- reading -------------------------------------------------------------------

namespace {

// Graph `id` of the file at `path` into `q`.
void ReadGraph(std::int32_t id, GraphDataQueue& q, const std::string& path) {
  SetDataFilePath(path);
  SetGraphName("");
  if (!OpenGraphFile(DataFilePath(), false)) {
    Busy(false);
    Exclaim(GraphFileError(), "Error Opening File");
    rt::post(rt::EVENT_CLOSEWINDOW);
    return;
  }
  q.free();
  bool full = false;
  GRAPHFILE.beginReads();
  if (SetAt(id, 0)) {
    while (NextOf(id)) {
      if (GKD.DATATYPE == kIdHolder) continue;
      q.buffer.DATATYPE = GKD.DATATYPE;
      q.buffer.SETNUM = GKD.SETNUM;
      q.buffer.POINTNUM = GKD.POINTNUM;
      q.buffer.DATAVALUE = GKD.DATAVALUE.str();
      if (GKD.DATATYPE == dt::GraphName) SetGraphName(GKD.DATAVALUE.str());
      if (!QueueAdd(q)) {
        full = true;
        break;
      }
    }
  }
  Close();
  q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
  if (full) {
    Busy(false);
    Exclaim(kNoMemory, "Error Reading File");
  }
}

// The staging data into `q`.
void LoadStaging(GraphDataQueue& q) {
  q.free();
  for (int n = 1; n <= StagingQueue.records(); ++n) {
    StagingQueue.get(n);
    q.buffer = StagingQueue.buffer;
    if (!QueueAdd(q)) break;
  }
  q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
  SetGraphName(NameOf(q));
}

void LoadGraph(std::int32_t id, GraphDataQueue* data, const std::string& path) {
  Busy(true);
  if (!data) {
    StagingQueue.free();
    StagingQueue.clear();
  }
  GraphDataQueue& q = data ? *data : StagingQueue;
  if (id == 0)
    LoadStaging(q);
  else
    ReadGraph(id, q, path);
  if (data) {
    StagingQueue.free();
    StagingQueue.clear();
  }
  Busy(false);
}

// ---- reading for a picture without a window ----------------------------------

// The id of the first graph (lowest id) whose name is `upper`, 0 when none.
std::int32_t IdNamed(const std::string& upper) {
  for (std::int64_t id = 1; id <= std::numeric_limits<std::int32_t>::max(); ++id) {
    if (!SetAt(id, dt::GraphName) || !GRAPHFILE.next()) break;
    if (GKD.GRAPHID != id) {
      if (GKD.GRAPHID < id) break;
      id = GKD.GRAPHID - 1;
      continue;
    }
    if (GKD.DATATYPE == dt::GraphName && Upper(GKD.DATAVALUE.str()) == upper) return GKD.GRAPHID;
  }
  return 0;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.size() <= 10 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int ReadGraphQuietly(const std::string& path, const std::string& which, GraphDataQueue& q, std::string& why) {
  if (!OpenGraphFile(path, false)) {
    why = "Error Opening File " + path + ": " + GraphFileError();
    return GK_DRAW_NO_FILE;
  }
  GRAPHFILE.beginReads();
  std::int64_t id = AllDigits(which) ? std::stoll(which) : IdNamed(Upper(which));
  bool found = false;
  q.free();
  if (id >= 1 && id <= std::numeric_limits<std::int32_t>::max() && SetAt(id, 0)) {
    while (NextOf(static_cast<std::int32_t>(id))) {
      found = true;
      if (GKD.DATATYPE == kIdHolder) continue;
      q.clear();
      q.buffer.DATATYPE = GKD.DATATYPE;
      q.buffer.SETNUM = GKD.SETNUM;
      q.buffer.POINTNUM = GKD.POINTNUM;
      q.buffer.DATAVALUE = GKD.DATAVALUE.str();
      if (!QueueAdd(q)) {
        Close();
        why = std::string("Error Reading File ") + path + ": " + kNoMemory;
        return GK_DRAW_NO_FILE;
      }
    }
  }
  // The end of the file is no failure: the graph is not there.
  const bool failed = files::errorCode() != files::ERR_NONE && files::errorCode() != files::ERR_NO_RECORD;
  std::string error = failed ? GraphFileError() : std::string();
  Close();
  if (failed) {
    why = "Error Reading File " + path + ": " + error;
    return GK_DRAW_NO_FILE;
  }
  if (!found) {
    why = "Graph Not Found: no graph " + which + " in " + path;
    return GK_DRAW_NO_GRAPH;
  }
  q.sort({GK_DATATYPE, GK_SETNUM, GK_POINTNUM});
  return GK_DRAW_WRITTEN;
}

namespace {

// ---- deleting ------------------------------------------------------------------

// Deletes graph `id`; when that was the file's last graph, the file goes
// too. False when the file could not be changed (the user was told).
bool EraseFromFile(const std::string& path, std::int32_t id) {
  Busy(true);
  bool ok = OpenGraphFile(path, false) && files::begin({&GRAPHFILE}) && EraseGraph(id);
  bool empty = ok && GRAPHFILE.empty();
  ok = ok && files::commit();
  if (!ok) return WriteFailed();
  if (empty) {
    GRAPHFILE.remove();
    SetDataFilePath("");
    SetGraphName("");
  }
  Close();
  Busy(false);
  return true;
}

std::uint8_t DeleteGraph(std::int32_t id, const std::string& fileName, const char* caption) {
  // The file of the moment of asking: while the user answers, another
  // graph window may gain the focus and point $QN:GKW:DATAFILEPATH elsewhere.
  const std::string path = DataFilePath();
  // A missing file is not created here: there is nothing in it to delete.
  if (!OpenGraphFile(path, false)) {
    Exclaim(GraphFileError(), "Error Opening File");
    return 0;
  }
  bool found = SetAt(id, dt::GraphName) && GRAPHFILE.next() && GKD.GRAPHID == id && GKD.DATATYPE == dt::GraphName;
  if (!found) {
    if (files::errorCode() == files::ERR_NONE || files::errorCode() == files::ERR_NO_RECORD)
      files::setError(files::ERR_RECORD_NOT_FOUND);
    std::string text = GraphFileError();
    Close();
    Exclaim(text, "Error Reading File");
    return 0;
  }
  std::string name = GKD.DATAVALUE.str();
  Close();  // not held open while the user thinks it over
  rt::beep();
  int answer = rt::message("|Are you sure you want to delete this graph from the file?||File Name:  " +
                               rt::trimRight(fileName) + "||Graph Name:  " + name + "|",
                           caption ? rt::trimRight(caption) : std::string("Delete Graph"), rt::Icon::Question,
                           rt::BUTTON_YES | rt::BUTTON_NO, rt::BUTTON_NO);
  if (answer != rt::BUTTON_YES) return 0;
  if (id != 0 && !EraseFromFile(path, id)) return 0;
  return 1;
}

}  // namespace

}  // namespace gk

extern "C" void GK_LOADGRAPH(std::int32_t graphId, GraphDataQueue* data, const char* fileName) {
  gk::Serially([&] { gk::LoadGraph(graphId, data, rt::trimRight(fileName ? fileName : "")); });
}

extern "C" std::uint8_t GK_DELETEGRAPH(std::int32_t graphId, const char* fileName, const char* caption) {
  return gk::Serially([&] { return gk::DeleteGraph(graphId, fileName ? fileName : "", caption); });
}
