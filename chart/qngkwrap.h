// The chart library's exported interface.
#pragma once

extern "C" int QNGKWRAP_VERSION();
