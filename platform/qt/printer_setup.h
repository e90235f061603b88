// The runtime's printer (rt::Printer) as a QPrinter and back: the print
// setup dialog and the report engine set their QPrinter up the same way.
#pragma once

#include <QPrinter>

#include "platform/runtime/printer.h"

namespace qtb {

// Sets `q` up to print as `p` says. A PDF printer without a file of its own
// is given none here: the report engine names one when it prints.
void configurePrinter(QPrinter& q, const rt::Printer& p);
// What a QPrinter prints with.
rt::Printer printerOf(QPrinter& q);

}  // namespace qtb
