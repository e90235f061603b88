// The graph file: named graphs kept as rows behind a graph id, in a keyed
// file the user names ($QN:GKW:DATAFILEPATH).
//
// One record, GKD (state.h): GKD:GRAPHID, GKD:DATATYPE, GKD:SETNUM,
// GKD:POINTNUM, GKD:DATAVALUE, 49 bytes, under the key GKD:BY_GRAPHID
// (graph id, then type; duplicates, equal keys in the order they were
// added). A stored graph is exactly the rows of its queue; its name is the
// value of its type-8 row, and a graph without one is stored and loaded but
// never listed. A new graph gets one more than the highest id in the file,
// 1 in an empty one.
//
// Every operation opens the file, works and closes it again before it shows
// anything or waits for the user: the file is never held open between
// calls, so other copies of the program share it, and another thread of
// this one may use the one file object meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "chart/qngkwrap.hpp"
#include "chart/state.h"
#include "platform/files/keyed_file.h"

namespace gk {

extern files::KeyedFile GRAPHFILE;
extern const files::Key GKD_BY_GRAPHID;

// The file manager's description of its last error, as the graph file's
// messages show it: "File is not a Graph File" for a file of another layout.
std::string GraphFileError();

// Fills `list` with the named graphs of the file at `path`, sorted by the
// upper-cased name. A file that cannot be opened is said so in a message,
// except a missing one when that is fine (the save window's new file), and
// except when `quiet` (the list only looked at, not shown).
void FillGraphList(GraphListQueue& list, const std::string& path, bool missingIsFine, bool quiet = false);

// Writes `rows` as graph `id` of the file at `path`, creating the file when
// missing. Id 0 (or -1) is a new graph: it gets the next id, chosen in the
// same transaction that writes its rows, so two copies saving at once never
// share one. Any other id replaces that graph's rows. All or nothing: on a
// failure the user is told, the file is as it was and `id` is unchanged;
// true with `id` the stored graph's id.
bool StoreGraph(const std::string& path, std::int32_t& id, const GraphDataQueue& rows);

// Reads, showing nothing, the graph `which` names (its id in digits, or its
// name in any letter case; the lowest id of that name) from the file at
// `path` into `q`. Neither $QN:GKW:DATAFILEPATH nor $QN:GKW:GRAPHNAME
// changes. GK_DRAW_WRITTEN (0) when read, else GK_DRAW_NO_FILE or
// GK_DRAW_NO_GRAPH with `why` in words.
int ReadGraphQuietly(const std::string& path, const std::string& which, GraphDataQueue& q, std::string& why);

// Whether two names name one file ("a.gph" and "./a.gph").
bool SameFile(const std::string& a, const std::string& b);

// $QN:GKW:DATAFILEPATH and $QN:GKW:GRAPHNAME as texts without trailing
// blanks, and set from one (cut to their length).
std::string DataFilePath();
void SetDataFilePath(const std::string& path);
void SetGraphName(const std::string& name);

// The value of the queue's first type-8 row, "" when there is none.
std::string NameOf(const GraphDataQueue& q);

}  // namespace gk
