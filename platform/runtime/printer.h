// The current printer of the run, and the print setup dialog that changes it.
//
// The current printer starts as the system's default printer when one is
// configured (the backend asks the print system), otherwise as a PDF file:
// printouts then go to a new file in the user's documents folder. The print
// setup dialog ("P&rint Setup...", a menu item's standard action) shows the
// printers and their settings; what the user chooses there is the current
// printer for the rest of the run. Nothing is stored between runs.
#pragma once

#include <string>

namespace rt {

struct Printer {
  std::string name;       // the device: "Office_Laser", "PDF"
  std::string port;       // where it prints: its location or address; "FILE:" for a PDF
  bool toFile = false;    // a PDF file in place of a printer
  std::string file;       // that file; empty: a new one in the documents folder
  int orientation = 1;    // 1 portrait, 2 landscape
  bool color = true;      // whether it prints in colour
  int xResolution = 600;  // dots per inch across
  int yResolution = 600;  // and down
  int paperWidth = 8500;  // the sheet, portrait, in thousandths of an inch
  int paperHeight = 11000;
};

enum : int { PORTRAIT = 1, LANDSCAPE = 2 };

Printer currentPrinter();
void setCurrentPrinter(const Printer& printer);
// Back to the system's default at the next currentPrinter() (tests).
void resetCurrentPrinter();

// Shows the print setup dialog on the current printer; true when the user
// chose (the choice is then the current printer), false when cancelled.
// From a procedure's thread it waits like a message box; from the backend's
// own thread (a menu item's standard action) it is shown there.
bool printSetup();

// The user's documents folder, where printouts to a file go and where the
// program puts a file the user named without a folder; made when missing.
std::string documentsFolder();

// The printer as one line of text (name=...;port=...), how a print setup
// request carries it to the backend and back. Unknown keys are skipped.
std::string printerText(const Printer& printer);
Printer printerFromText(const std::string& text, Printer base = {});

}  // namespace rt
