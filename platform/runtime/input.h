// User gestures turned into model changes and events. Both backends go
// through here, so a click in a real window and a click in a test produce the
// same events.
#pragma once

#include <string_view>

#include "platform/runtime/window_backend.h"

namespace rt::input {

void click(Window& w, int f);                         // button, check, radio, menu item
void type(Window& w, int f, std::string_view text);   // text typed and the field left
void edit(Window& w, int f, std::string_view text);   // text changed, field not left yet
void selectRow(Window& w, int f, int row);            // list row clicked
void doubleClick(Window& w, int f, int row);
// A cell clicked (row and column from 1): a list visited cell by cell
// (list_cells.h) takes the column as its current one first.
void selectCell(Window& w, int f, int row, int column);
void doubleClickCell(Window& w, int f, int row, int column);
void scrollColumns(Window& w, int f, int first);     // sideways past the fixed columns
void choose(Window& w, int f, int item);              // drop list, option (radio number), tab
void key(Window& w, int f, int code);                 // a key pressed on a control (an alerted key only reports)
// The same, with what came with the key: the character it typed, or for
// Ctrl+V the clipboard's text. An alerted key reports it (Window::keyText).
void key(Window& w, int f, int code, std::string_view text);
// The keys that move between the tabs of a focused tab strip: the arrows,
// Home and End, Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp.
bool switchesTab(int code);
void scroll(Window& w, int f, int event);             // list scrolling: EVENT_SCROLLUP..EVENT_SCROLLBOTTOM
void thumb(Window& w, int f, int position);           // scroll thumb dragged to 0..100
void focus(Window& w, int f);                         // control got the focus
void helpRequest(Window& w);                          // F1 on the window: its help topic
void activate(Window& w);                             // window came to the front
void deactivate(Window& w);                           // another window came to the front
void resize(Window& w, int width, int height);        // dialog units
void moveTo(Window& w, int x, int y);
void maximize(Window& w, bool on);
void minimize(Window& w, bool on);
void closeRequest(Window& w);
// The backend's clock ticked (every kWatchMs): a window with watches looks
// at them the next time it waits.
void tick(Window& w);                         // close box, system menu, Alt+F4
// Right button pressed on a control at a screen position (pixels); handed to
// the Windows-UI layer through the window's thread.
void rightClick(Window& w, int f, int screenX, int screenY);
// The mouse moved over a control (the cursor may need setting); handed to
// the Windows-UI layer like a right click.
void hover(Window& w, int f, int screenX, int screenY);
// A left click on a graph control drawn at width x height pixels, at (x, y)
// from its top left: with Hot on, a click on a piece of the graph raises
// "HotHit" (EVENT_CONTROLEVENT) with its set and point.
void graphClick(Window& w, int f, int x, int y, int width, int height, double dpi = 96);
// The keyboard moved a graph control's highlight onto (set, point): the
// same "HotHit" a click there raises, with Hot on.
void graphSelect(Window& w, int f, int set, int point);

}  // namespace rt::input
