// The registry of open graph windows (graph threads).
//
// A graph window registers its thread when its window opens and removes it
// when it closes; the toolbox walks the list to tell every graph window
// whether it is open. GraphThreadList stays in ascending order of thread
// numbers with no duplicates, and $QN:GKW:ACTIVETHREADS is its size after
// every call.
#pragma once

#include <cstdint>

namespace gk {

enum : std::int32_t { REGISTER_THREAD = 1, UNREGISTER_THREAD = -1 };

// Bodies of GK_SETGRAPHTHREAD and GK_GETGRAPHTHREAD.
void SetGraphThread(std::int32_t action, std::int32_t thread);
std::int32_t GetGraphThread(std::int32_t index);

}  // namespace gk
