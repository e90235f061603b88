/* QNGKWRAP, the chart library: what a host program calls, in C.
 *
 * A host collects a graph as rows of (data type, set, point, value text),
 * shows it on a graph control of one of its windows, keeps it in a graph
 * file, lets the user edit it in the settings toolbox, and writes its
 * picture. The library keeps one copy of its state for the whole process;
 * the host talks to it only through the functions and variables below.
 * This header is plain C (C99 or later, and C++17 or later); the C++
 * program's graph queue, its rows and conveniences are in qngkwrap.hpp.
 * The reference (qngkwrap.md, man 3 qngkwrap) describes every call.
 *
 * Binding. Every entry is a plain C symbol of its own name (GK_ADDDATA,
 * QN_GKW_GRAPHID). A host may also bind by number, as the library's hosts
 * always have: QNGKWRAP_ORDINALS lists entries 1 to 26, and QNGKWRAP_NAMED
 * answers to the names the system uses ("GK_ADDDATA", "$QN:GKW:GRAPHID").
 * GK_DRAWIMAGE and GK_DRAWIMAGEMESSAGE came later and have no ordinal.
 *
 * Arguments. An optional argument is a pointer; null means "left out",
 * which the function can tell from any value. A by-reference argument is
 * the caller's variable. Text going in is a NUL-terminated UTF-8 string
 * whose trailing blanks do not count; text coming back (file names) and the
 * text variables are blank-padded fixed-length buffers without a
 * terminating NUL. A control argument is the number of the graph control in
 * the calling thread's window. A GraphDataQueue is a C++ object (see
 * qngkwrap.hpp): a C program passes null, which means the staging data.
 *
 * Failures. The library reports a problem to the user in a message box and
 * returns; only GK_PICKGRAPH, GK_DELETEGRAPH and GK_DRAWIMAGE return a
 * result a caller can test. GK_DRAWIMAGE shows no box at all.
 *
 * Threads. The host's windows and the toolbox run on the runtime's
 * threads, one at a time. A thread of the host's own (a worker, or the
 * main thread of a program with no runtime) may call:
 *   - GK_CLEARDATA, GK_ADDDATA and GK_GETGRAPHTHREAD at any time, also
 *     while a window thread waits for it (join()): they wait for nothing
 *     but another library call. Their messages go to standard error as
 *     "QNGKWRAP: <text>" (a box would need a window thread's turn), and the
 *     call goes on as after OK.
 *   - GK_DISPLAYGRAPH, GK_SETTOOLBOX, GK_SAVEIMAGE and GK_COPYTOCLIPBOARD
 *     never: such a thread has no window, and each says so at once on
 *     standard error and does nothing.
 *   - every other function only while no window thread waits for it: such
 *     a call waits for a turn of the runtime, as a window thread would, and
 *     a window thread that waits for the calling thread never gives one.
 */
#ifndef QNGKWRAP_H
#define QNGKWRAP_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the graph data ------------------------------------------------------
 * A graph in memory: an ordered list of rows (data type, set, point, value),
 * a C++ object. C callers only ever pass null (the staging data). */
typedef struct GraphDataQueue GraphDataQueue;

/* ---- events between graph windows and the toolbox ------------------------
 * Posted to a thread, never a direct call. */
enum {
  evApplyChanges = 0x401,     /* to $QN:GKW:GRAPHTHREAD: call GK_UPDATEGRAPH */
  evToolboxRefresh = 0x402,   /* to the toolbox: reload from the graph handed over */
  evGraphReshaped = 0x403,    /* to the toolbox: points were deleted */
  evToolboxClose = 0x404,     /* to the toolbox: close */
  evToolboxState = 0x405,     /* to each graph window: re-read $QN:GKW:TOOLBOXSW */
  evSelectionChanged = 0x406, /* to the toolbox: another element was hit */
  evTakeKeyboard = 0x407      /* to a graph window or the toolbox: come to the front with the keyboard (F6) */
};

/* ---- functions (ordinals 1 to 16) --------------------------------------- */
/* 1: empties the staging data (the rows GK_ADDDATA collects). */
void GK_CLEARDATA(void);
/* 2: adds rows to the staging data; "a|b|c" adds one row per part. */
void GK_ADDDATA(int32_t type, const int32_t* set, const int32_t* point, const char* value);
/* 3: the pick window; 1 when a graph was picked. */
uint8_t GK_PICKGRAPH(char fileName[255], int32_t* graphId, const char* title);
/* 4: reads graph `graphId` of the file (0: the staging data) into `data`. */
void GK_LOADGRAPH(int32_t graphId, GraphDataQueue* data, const char* fileName);
/* 5: writes the graph, through the save window when it needs a name. */
void GK_SAVEGRAPH(char fileName[255], int32_t* graphId, GraphDataQueue* data, const uint8_t* saveAs,
                  const char* title);
/* 6: asks, then deletes a graph from the file named by $QN:GKW:DATAFILEPATH
 * (`fileName` is only shown in the question); 1 when the user said yes. */
uint8_t GK_DELETEGRAPH(int32_t graphId, const char* fileName, const char* caption);
/* 7: the save-image window for a graph control; `ignored` is not read. */
void GK_SAVEIMAGE(int32_t control, const char* ignored);
/* 8: draws a graph on the print report and writes it to an image file. */
void GK_CREATEPRINTIMAGE(GraphDataQueue* data, uint8_t printPalette, const char* imageFile, const int32_t* width,
                         const int32_t* height);
/* 9: makes this graph the one the toolbox edits. */
void GK_SETTOOLBOX(int32_t control, GraphDataQueue* data);
/* 10: writes a whole graph to a graph control (null: the staging data). */
void GK_DISPLAYGRAPH(int32_t control, GraphDataQueue* data);
/* 11: action 1 registers a graph window's thread, -1 removes it. */
void GK_SETGRAPHTHREAD(int32_t action, int32_t thread);
/* 12: the index-th registered thread (1-based, ascending), 0 outside. */
int32_t GK_GETGRAPHTHREAD(int32_t index);
/* 13: applies the toolbox's pending changes to `data` and the control. */
void GK_UPDATEGRAPH(int32_t control, GraphDataQueue* data);
/* 14: hands an event of the graph control to the toolbox. */
void GK_STDVBXEVENTHANDLING(int32_t control);
/* 15: the toolbox's window procedure; start it on a thread of its own. */
void GK_OPENTOOLBOX(void);
/* 16: copies the control's picture to the clipboard. */
void GK_COPYTOCLIPBOARD(int32_t control, const uint8_t* redraw);

/* ---- a picture without a window ------------------------------------------
 * Draws a graph into the picture file `imageFile`, `width` x `height`
 * pixels (1 to 10000 each), in the format its extension names: .png, .svg,
 * .pdf, .bmp or .wmf (any letter case). The graph is the staging data when
 * `graphFile` is null or blank; otherwise graph `graph` of that graph file,
 * by its id ("3") or its name (any letter case). The drawing is the graph
 * control's own, at 96 dots per inch, with the fixed properties of
 * GK_DISPLAYGRAPH. Needs no window nor runtime: in a program without a
 * drawing system it starts one on Qt's offscreen platform. Shows no
 * message box, and changes no exported variable. Returns GK_DRAW_WRITTEN
 * (0) or the reason nothing was written; GK_DRAWIMAGEMESSAGE then says it
 * in words (after a picture written whole, it is empty or a note, such as
 * rows left out past 256 sets). */
enum {
  GK_DRAW_WRITTEN = 0,
  GK_DRAW_NO_FILE = 1,     /* the graph file cannot be opened (or is no graph file) */
  GK_DRAW_NO_GRAPH = 2,    /* the file holds no graph of that id or name */
  GK_DRAW_BAD_FORMAT = 3,  /* the picture's name has none of the five extensions */
  GK_DRAW_BAD_SIZE = 4,    /* width or height outside 1 to 10000 */
  GK_DRAW_NOT_WRITTEN = 5, /* the picture file could not be written */
  GK_DRAW_NO_DRAWING = 6   /* no drawing system could be started */
};
int32_t GK_DRAWIMAGE(const char* graphFile, const char* graph, const char* imageFile, int32_t width, int32_t height);
/* The words of the calling thread's last GK_DRAWIMAGE; "" when none. */
const char* GK_DRAWIMAGEMESSAGE(void);

/* ---- variables (ordinals 17 to 26) ---------------------------------------
 * Written and read by the host directly; texts are blank-padded. */
extern uint8_t QN_GKW_VBXVERSION;       /* 17: graph control variant, 2 = three-dimensional */
extern uint8_t QN_GKW_TOOLBOXSW;        /* 18: 1 while the toolbox is open */
extern char QN_GKW_TOOLBOXTITLEBAR[60]; /* 19: toolbox caption when not blank */
extern int32_t QN_GKW_TOOLSTHREAD;      /* 20: thread of the toolbox, 0 = none */
extern int32_t QN_GKW_GRAPHID;          /* 21: id of the graph last saved */
extern char QN_GKW_GRAPHNAME[40];       /* 22: name of the graph last loaded or saved */
extern int32_t QN_GKW_GRAPHTHREAD;      /* 23: thread whose graph the toolbox edits */
extern int32_t QN_GKW_ACTIVETHREADS;    /* 24: registered graph windows */
extern char QN_GKW_DATAFILEEXT[3];      /* 25: default graph file extension */
extern char QN_GKW_DATAFILEPATH[255];   /* 26: the graph file every file operation uses */

/* ---- binding by number or by name --------------------------------------- */
enum { QNGKWRAP_FUNCTION = 1, QNGKWRAP_VARIABLE = 2 };

typedef struct QNGKWRAP_ENTRY {
  int32_t ordinal;    /* 1 to 26 */
  const char* name;   /* "GK_ADDDATA", "$QN:GKW:GRAPHID" */
  const char* symbol; /* the C symbol: "GK_ADDDATA", "QN_GKW_GRAPHID" */
  int32_t kind;       /* QNGKWRAP_FUNCTION or QNGKWRAP_VARIABLE */
  void* address;      /* the function, or the variable's storage */
} QNGKWRAP_ENTRY;

enum { QNGKWRAP_ENTRIES = 26 };
/* Entry n is QNGKWRAP_ORDINALS[n - 1]. */
extern const QNGKWRAP_ENTRY QNGKWRAP_ORDINALS[QNGKWRAP_ENTRIES];
/* The entry of an ordinal, null outside 1 to 26. */
const QNGKWRAP_ENTRY* QNGKWRAP_ORDINAL(int32_t ordinal);
/* The entry of a name or a C symbol, in any letter case; null when unknown. */
const QNGKWRAP_ENTRY* QNGKWRAP_NAMED(const char* name);

/* Function types, for a host that binds by number. */
typedef void GK_CLEARDATA_FN(void);
typedef void GK_ADDDATA_FN(int32_t, const int32_t*, const int32_t*, const char*);
typedef uint8_t GK_PICKGRAPH_FN(char[255], int32_t*, const char*);
typedef void GK_LOADGRAPH_FN(int32_t, GraphDataQueue*, const char*);
typedef void GK_SAVEGRAPH_FN(char[255], int32_t*, GraphDataQueue*, const uint8_t*, const char*);
typedef uint8_t GK_DELETEGRAPH_FN(int32_t, const char*, const char*);
typedef void GK_SAVEIMAGE_FN(int32_t, const char*);
typedef void GK_CREATEPRINTIMAGE_FN(GraphDataQueue*, uint8_t, const char*, const int32_t*, const int32_t*);
typedef void GK_SETTOOLBOX_FN(int32_t, GraphDataQueue*);
typedef void GK_DISPLAYGRAPH_FN(int32_t, GraphDataQueue*);
typedef void GK_SETGRAPHTHREAD_FN(int32_t, int32_t);
typedef int32_t GK_GETGRAPHTHREAD_FN(int32_t);
typedef void GK_UPDATEGRAPH_FN(int32_t, GraphDataQueue*);
typedef void GK_STDVBXEVENTHANDLING_FN(int32_t);
typedef void GK_OPENTOOLBOX_FN(void);
typedef void GK_COPYTOCLIPBOARD_FN(int32_t, const uint8_t*);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QNGKWRAP_H */
