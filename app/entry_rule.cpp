#include "app/entry_rule.h"

// Both 0 when the program starts; shared by every thread, handed over
// synchronously from one call to the next on the same thread.
std::int32_t REQUESTCODE = 0;
std::int32_t RESPONSECODE = 0;
