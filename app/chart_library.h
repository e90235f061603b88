// The chart library as the program binds it: by number, through the
// library's ordinal table, as its hosts always have. Every call of the
// program into the library goes through this record:
//   QNGKWRAP.GK_CLEARDATA();  *QNGKWRAP.QN_GKW_VBXVERSION = 1;
#pragma once

#include "chart/qngkwrap_bind.h"

extern const QNGKWRAP_BINDING QNGKWRAP;

// 0 when every entry was bound at start, else the first ordinal missing.
int ChartLibraryMissing();
