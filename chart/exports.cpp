// The exported variables with their values at load, and the tables through
// which a host binds the library's entries by number or by name.
#include <cctype>
#include <cstring>
#include <string_view>

#include "chart/qngkwrap.hpp"

// Blank text variables are blank from the moment the library is loaded, with
// no code run: a host may read them before it calls anything.
#define GK_BLANK5 ' ', ' ', ' ', ' ', ' '
#define GK_BLANK10 GK_BLANK5, GK_BLANK5
#define GK_BLANK40 GK_BLANK10, GK_BLANK10, GK_BLANK10, GK_BLANK10
#define GK_BLANK50 GK_BLANK40, GK_BLANK10

extern "C" {

std::uint8_t QN_GKW_VBXVERSION = 0;
std::uint8_t QN_GKW_TOOLBOXSW = 0;
// The text variables hold no terminating zero, so a reader must go by the size of the array. An
// initialiser has to cover every byte: if an array grew and its blanks did not, the new bytes
// would start as zeros. Here 50 and 10 blanks make up the 60.
char QN_GKW_TOOLBOXTITLEBAR[60] = {GK_BLANK50, GK_BLANK10};
std::int32_t QN_GKW_TOOLSTHREAD = 0;
std::int32_t QN_GKW_GRAPHID = 0;
char QN_GKW_GRAPHNAME[40] = {GK_BLANK40};
std::int32_t QN_GKW_GRAPHTHREAD = 0;
std::int32_t QN_GKW_ACTIVETHREADS = 0;
char QN_GKW_DATAFILEEXT[3] = {' ', ' ', ' '};
char QN_GKW_DATAFILEPATH[255] = {GK_BLANK50, GK_BLANK50, GK_BLANK50, GK_BLANK50, GK_BLANK50, GK_BLANK5};

#define GK_FUNCTION(n, f) {n, #f, #f, QNGKWRAP_FUNCTION, reinterpret_cast<void*>(&f)}
// A variable has two names: the one with colons given here, and its C symbol made from the
// argument. For a function both are the same.
#define GK_VARIABLE(n, name, v) {n, name, #v, QNGKWRAP_VARIABLE, static_cast<void*>(&v)}

// QNGKWRAP_ORDINAL goes by position, so entry n must stand at index n - 1. An entry put in the
// middle would shift the ordinals that hosts already bind to.
const QNGKWRAP_ENTRY QNGKWRAP_ORDINALS[QNGKWRAP_ENTRIES] = {
    GK_FUNCTION(1, GK_CLEARDATA),
    GK_FUNCTION(2, GK_ADDDATA),
    GK_FUNCTION(3, GK_PICKGRAPH),
    GK_FUNCTION(4, GK_LOADGRAPH),
    GK_FUNCTION(5, GK_SAVEGRAPH),
    GK_FUNCTION(6, GK_DELETEGRAPH),
    GK_FUNCTION(7, GK_SAVEIMAGE),
    GK_FUNCTION(8, GK_CREATEPRINTIMAGE),
    GK_FUNCTION(9, GK_SETTOOLBOX),
    GK_FUNCTION(10, GK_DISPLAYGRAPH),
    GK_FUNCTION(11, GK_SETGRAPHTHREAD),
    GK_FUNCTION(12, GK_GETGRAPHTHREAD),
    GK_FUNCTION(13, GK_UPDATEGRAPH),
    GK_FUNCTION(14, GK_STDVBXEVENTHANDLING),
    GK_FUNCTION(15, GK_OPENTOOLBOX),
    GK_FUNCTION(16, GK_COPYTOCLIPBOARD),
    GK_VARIABLE(17, "$QN:GKW:VBXVERSION", QN_GKW_VBXVERSION),
    GK_VARIABLE(18, "$QN:GKW:TOOLBOXSW", QN_GKW_TOOLBOXSW),
    GK_VARIABLE(19, "$QN:GKW:TOOLBOXTITLEBAR", QN_GKW_TOOLBOXTITLEBAR),
    GK_VARIABLE(20, "$QN:GKW:TOOLSTHREAD", QN_GKW_TOOLSTHREAD),
    GK_VARIABLE(21, "$QN:GKW:GRAPHID", QN_GKW_GRAPHID),
    GK_VARIABLE(22, "$QN:GKW:GRAPHNAME", QN_GKW_GRAPHNAME),
    GK_VARIABLE(23, "$QN:GKW:GRAPHTHREAD", QN_GKW_GRAPHTHREAD),
    GK_VARIABLE(24, "$QN:GKW:ACTIVETHREADS", QN_GKW_ACTIVETHREADS),
    GK_VARIABLE(25, "$QN:GKW:DATAFILEEXT", QN_GKW_DATAFILEEXT),
    GK_VARIABLE(26, "$QN:GKW:DATAFILEPATH", QN_GKW_DATAFILEPATH),
};

const QNGKWRAP_ENTRY* QNGKWRAP_ORDINAL(std::int32_t ordinal) {
  if (ordinal < 1 || ordinal > QNGKWRAP_ENTRIES) return nullptr;
  return &QNGKWRAP_ORDINALS[ordinal - 1];
}

}  // extern "C"

namespace {
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

// Trailing blanks are dropped, leading ones are not, and letter case is ignored: "gk_adddata  "
// finds entry 2. Null or an unknown name gives null.
extern "C" const QNGKWRAP_ENTRY* QNGKWRAP_NAMED(const char* name) {
  if (!name) return nullptr;
  std::string_view wanted(name);
  while (!wanted.empty() && wanted.back() == ' ') wanted.remove_suffix(1);
  // Either name will do: "$QN:GKW:GRAPHID" and "QN_GKW_GRAPHID" both give entry 21.
  for (const QNGKWRAP_ENTRY& e : QNGKWRAP_ORDINALS)
    if (sameName(wanted, e.name) || sameName(wanted, e.symbol)) return &e;
  return nullptr;
}
