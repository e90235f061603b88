/*
 * Builds the welcome box as a fixed window definition and runs it modally until it is closed. The
 * definition is made once, on the first call, and shared by later showings, while each call of
 * SPLASH creates its own window and event loop over it. The button is found by its id, so the id
 * in the definition and the one looked up must stay the same.
 */
#include "app/splash.h"

#include "app/entry_rule.h"
#include "platform/runtime/events.h"

namespace {

rt::ControlDef text(const char* id, const char* s, int x, int y, int w, int h, rt::Font font = {}) {
  rt::ControlDef c;
  c.kind = rt::ControlKind::String;
  c.id = id;
  c.text = s;
  c.x = x;
  c.y = y;
  c.w = w;
  c.h = h;
  c.font = font;
  return c;
}

rt::WindowDef makeSplash() {
  rt::WindowDef d;
  d.title = "Vantor Templates Demo";
  d.x = d.y = -1;  // the default position
  d.w = 397;
  d.h = 212;
  d.font = {"MS Sans Serif", 8, 0};
  d.modal = true;

  rt::ControlDef image;
  image.kind = rt::ControlKind::Image;
  image.id = "?IMAGE1";
  image.text = "LOGO.BMP";
  image.x = 8;
  image.y = 10;
  image.w = 150;
  image.h = 180;
  d.controls.push_back(image);

  const rt::Font large{"MS Sans Serif", 16, rt::FONT_BOLD};
  // The text column starts 14 units right of the image, which ends at 8 + 150 = 158. Indented
  // lines give up in width what they gain in offset, so both kinds end at 390: 172 + 218 and 188 +
  // 202.
  const int left = 172, width = 218;
  d.controls.push_back(text("?STRING1", "Welcome to the Vantor Templates demo", left, 14, width, 14,
                            {"MS Serif", 12, rt::FONT_BOLD}));
  d.controls.push_back(text("?STRING2", "for the following products:", left, 32, width, 10));
  d.controls.push_back(text("?STRING7", "Plotwell", left + 16, 54, width - 16, 20, large));
  d.controls.push_back(text("?STRING3", "Vantor Browse", left + 16, 80, width - 16, 20, large));
  d.controls.push_back(text("?STRING6", "Vantor Popup", left + 16, 106, width - 16, 20, large));
  const rt::Font small{"MS Sans Serif", 7, 0};
  d.controls.push_back(text("?STRING4", "The recipes and graphs are sample data for trying the products out.",
                            left, 146, width, 10, small));
  d.controls.push_back(text("?STRING5", "Choose a product's menu on the frame to see it at work.", left, 157,
                            width, 10, small));

  rt::ControlDef close;
  close.kind = rt::ControlKind::Button;
  close.id = "?CLOSE:1";
  close.text = "&Continue";
  close.x = 330;
  close.y = 186;
  close.w = 56;
  close.h = 16;
  close.defaultButton = true;
  d.controls.push_back(close);
  return d;
}

}  // namespace

const rt::WindowDef& SplashDef() {
  static const rt::WindowDef d = makeSplash();
  return d;
}

void SPLASH() {
  rt::Window w(SplashDef());
  EntryRule entry;
  const int CLOSE = w.feq("?CLOSE:1");
  w.open();
  while (w.accept()) {
    if (w.event() == rt::EVENT_OPENWINDOW) {
      w.display();
      w.select(1);
    }
    if (w.field() == CLOSE && w.event() == rt::EVENT_ACCEPTED) {
      entry.response = RESPONSE_COMPLETED;
      // Posting the close event, rather than leaving the loop here, lets accept() handle the
      // closing and end the loop itself.
      w.post(rt::EVENT_CLOSEWINDOW);
    }
  }
}
