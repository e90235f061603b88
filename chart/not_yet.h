// The message an export shows while its part of the library is still to be
// written: the host sees plainly that nothing happened.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/messages.h"

namespace gk {

inline void NotAvailableYet(std::string_view function, std::string_view what) {
  rt::message(std::string(function) + ": " + std::string(what) + " is not available yet.", "QNGKWRAP",
              rt::Icon::Exclamation, rt::BUTTON_OK);
}

}  // namespace gk
