// The request/response hand-over between windows. A caller puts the action
// it wants into REQUESTCODE (1 insert, 2 change, 3 delete, 4 select) before
// it calls a window, and reads how that window ended in RESPONSECODE
// (1 completed, 2 cancelled).
#pragma once

#include <cstdint>

extern std::int32_t REQUESTCODE;
extern std::int32_t RESPONSECODE;

enum : std::int32_t { REQUEST_INSERT = 1, REQUEST_CHANGE = 2, REQUEST_DELETE = 3, REQUEST_SELECT = 4 };
enum : std::int32_t { RESPONSE_COMPLETED = 1, RESPONSE_CANCELLED = 2 };

// Every window procedure keeps one for its whole life: on entry it takes
// the requested action and clears both codes; on exit it leaves its
// response in RESPONSECODE (cancelled when it set none).
struct EntryRule {
  std::int32_t original;    // REQUESTCODE when the procedure was entered
  std::int32_t requested;   // the action this procedure performs
  std::int32_t response = RESPONSE_CANCELLED;

  EntryRule() : original(REQUESTCODE), requested(REQUESTCODE) {
    REQUESTCODE = 0;
    RESPONSECODE = 0;
  }
  ~EntryRule() { RESPONSECODE = response != 0 ? response : RESPONSE_CANCELLED; }
  EntryRule(const EntryRule&) = delete;
  EntryRule& operator=(const EntryRule&) = delete;

  // After calling another window: the requested action is again the one this
  // procedure was entered with.
  void restore() { requested = original; }
};
