// What a screen reader hears of a runtime window. Every control is named by
// the words a user sees, by rule from its window's definition, so that no
// window needs anything of its own for it:
//   - a button, check box, radio button, prompt, group or option box: its
//     text without the access-key "&";
//   - a static text: the text it shows (also through the text interface);
//   - an entry, list, combo, spin box, multi-line text, tab strip or outside
//     control: the prompt before it, which also labels it; else a prompt or
//     text just left of or above it; else the group that encloses it; else
//     (a list) its column headings; else its status-bar text or tip; else
//     the window's title when it is the window's one field; else the words
//     for its kind;
//   - a region or box, and a group or option box without a caption: the
//     texts inside it (a region over the whole window: the window's title);
//   - a picture: the picture's name.
// Shown controls of one role that would share a name (three entries after
// prompts "Search:") are told apart by what a sighted user tells them apart
// by, added in brackets: the group they sit in, else a list's column
// headings, else the headings of the list an entry stands over or under
// ("Search: (Name, Code)"); else their order ("Mark (1 of 2)"). Labels keep
// the text they show.
// The identifier (?INSERT) stays the widget's object name; a window's name
// is its title, whatever the title becomes.
#pragma once

#include <QString>

class QAbstractItemModel;
class QMenu;
class QModelIndex;
class QWidget;

#include "platform/runtime/window.h"

namespace qtb {

// The widgets of a runtime window's controls, as the window that shows
// them finds them (window_view.h); a toolkit's window has none.
class ControlWidgets {
 public:
  virtual QWidget* widget(int control) const = 0;  // controls from 1
  virtual QMenu* menu(int menuItem) const = 0;     // a menu of the menu bar
  virtual QWidget* canvas() const = 0;             // the client area

 protected:
  ~ControlWidgets() = default;
};

// "&Recipe#:" -> "Recipe#:"; "&&" stands for one "&".
QString withoutAccessKeys(const QString& text);

// The prompt or text that labels control `f`, 0 for none.
int labelOf(const rt::Window& w, int f);
// The name a screen reader speaks for control `f` (a menu item too).
QString accessibleNameOf(const rt::Window& w, int f);

// What a listener hears of a cell of a grid of a graph's data, whose first
// row holds the points' labels and first column the sets' legends: "North,
// Jan: 12", a blank cell "empty", a set or point without a head by its
// number ("Set 4, Point 2: empty"). The heads keep their own texts.
QString headedCellName(const QAbstractItemModel& m, const QModelIndex& cell);

// Names every control and menu of `window` after its model, and lets a
// prompt label its field. Called whenever the window mirrors a changed
// model; only what differs is set again.
void nameControls(QWidget& window, const ControlWidgets& controls, const rt::Window& w);

// The parts of a window that are Qt's, not the definition's (scroll bars,
// the size grip): named for what they are.
void nameFurniture(QWidget* window);
// The same for a dialog of the toolkit's own, and the parts it has that
// have no name of their own (a file dialog's split, a tab widget's pages).
// Done for every such window as it is shown, once installed.
void nameToolkitParts(QWidget* window);

// Once per program, after the QApplication: the accessible interfaces Qt
// does not give our widgets (radio buttons the model keeps exclusive, the
// texts of static texts, the help window as a frame, the graph control as
// a chart).
void installAccessibility();

}  // namespace qtb
