// The current printer and the print setup dialog, headless: a responder
// plays the user at the dialog.
#include <gtest/gtest.h>

#include "platform/headless/desk.h"
#include "platform/runtime/printer.h"
#include "platform/runtime/window.h"

using namespace rt;

namespace {

// The two resolutions differ, as do the paper's width and height, so a mix-up of either pair on
// the way through the text form would show.
Printer office() {
  Printer p;
  p.name = "Office_Laser";
  p.port = "ipp://office/queue";
  p.orientation = LANDSCAPE;
  p.color = false;
  p.xResolution = 300;
  p.yResolution = 150;
  p.paperWidth = 8268;
  p.paperHeight = 11693;
  return p;
}

// The current printer outlives a single test, so it is reset on both sides: before, against what
// ran earlier, and after, so that the office printer does not leak into later tests.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { resetCurrentPrinter(); }
  void TearDown() override { resetCurrentPrinter(); }
};

WindowDef worksheetWithPrintSetup() {
  WindowDef d;
  d.title = "Worksheet";
  MenuItemDef file;
  file.type = MenuItemDef::Type::Menu;
  file.text = "&File";
  MenuItemDef setup;
  setup.text = "P&rint Setup...";
  setup.id = "?PRINTSETUP";
  setup.stdAction = STD_PRINTSETUP;
  // Items are stored by value, so `setup` must be complete before it goes into `file`, and `file`
  // before it goes into the window.
  file.items.push_back(setup);
  d.menus.push_back(file);
  return d;
}

}  // namespace

TEST_F(PrinterTest, APrinterSurvivesItsTextForm) {
  Printer p = office();
  p.name = "Odd;name";  // ';' separates the fields, so it is dropped
  Printer back = printerFromText(printerText(p));
  // A space takes the separator's place: "Odd;name" comes back as "Odd name", and the fields after
  // it still read correctly.
  EXPECT_EQ(back.name, "Odd name");
  EXPECT_EQ(back.port, p.port);
  EXPECT_EQ(back.toFile, p.toFile);
  EXPECT_EQ(back.orientation, LANDSCAPE);
  EXPECT_FALSE(back.color);
  EXPECT_EQ(back.xResolution, 300);
  EXPECT_EQ(back.yResolution, 150);
  EXPECT_EQ(back.paperWidth, 8268);
  EXPECT_EQ(back.paperHeight, 11693);
  // What a text leaves out keeps the base's value.
  EXPECT_EQ(printerFromText("orientation=2;bogus", office()).name, "Office_Laser");
}

TEST_F(PrinterTest, WithoutAPrintSystemTheCurrentPrinterIsAPdfFile) {
  hl::Desk desk;
  Printer p = currentPrinter();
  EXPECT_TRUE(p.toFile);
  EXPECT_EQ(p.name, "PDF");
  EXPECT_TRUE(p.file.empty()) << "a new file in the documents folder";
}

TEST_F(PrinterTest, TheChoiceAtPrintSetupIsTheCurrentPrinterForTheRun) {
  hl::Desk desk;
  // Answers as a user who picks the office printer and confirms: the choice travels as text, and 1
  // means accepted.
  desk.respond([](hl::Asked& a) {
    a.answerText = printerText(office());
    return 1;
  });
  bool chosen = false;
  desk.start([&] { chosen = printSetup(); });
  EXPECT_TRUE(chosen);
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].kind, ModalRequest::Kind::PrintSetup);
  EXPECT_EQ(desk.asked()[0].caption, "Print Setup");
  // The request keeps the text the dialog was opened with, which is the printer from before the
  // answer.
  EXPECT_EQ(printerFromText(desk.asked()[0].text).name, "PDF") << "the dialog opens on the current printer";
  EXPECT_EQ(currentPrinter().name, "Office_Laser");
  EXPECT_EQ(currentPrinter().orientation, LANDSCAPE);
}

TEST_F(PrinterTest, CancellingPrintSetupKeepsThePrinter) {
  hl::Desk desk;
  setCurrentPrinter(office());
  desk.respond([](hl::Asked& a) {
    // A changed text comes along with the 0 for cancel, so the test fails if the text is used
    // without looking at the answer.
    a.answerText = "name=Elsewhere";
    return 0;
  });
  // Starts out true so that the false checked below can only come from printSetup.
  bool chosen = true;
  desk.start([&] { chosen = printSetup(); });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(currentPrinter().name, "Office_Laser");
}

TEST_F(PrinterTest, TheMenuItemsStandardActionOpensPrintSetup) {
  hl::Desk desk;
  desk.respond([](hl::Asked& a) {
    a.answerText = printerText(office());
    return 1;
  });
  int events = 0;
  // The loop goes on after this call returns, with `events` captured by reference, until the
  // window is closed at the end of the test.
  desk.start([&] {
    Window w(worksheetWithPrintSetup());
    w.open();
    while (w.accept())
      if (w.event() == EVENT_ACCEPTED) ++events;
  });
  Window* w = desk.window("Worksheet");
  ASSERT_NE(w, nullptr);
  desk.menu(w, "?PRINTSETUP");
  ASSERT_EQ(desk.asked().size(), 1u);
  EXPECT_EQ(desk.asked()[0].kind, ModalRequest::Kind::PrintSetup);
  EXPECT_EQ(currentPrinter().name, "Office_Laser");
  EXPECT_EQ(events, 0) << "a standard action is not the program's event";
  desk.close(w);
}
