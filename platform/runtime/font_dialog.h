// The font dialog: the user picks a face, a size in points and a style
// (bold, italic, underline), starting from the font given. The calling
// thread waits for the answer like a message box's; other threads go on.
//
// Between the runtime and a backend the font travels as the text
// "face|points|style" (style = FONT_* flags), in the request's text and in
// the answer's; a headless test's responder reads and answers that.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/window_def.h"

namespace rt {

// True, with `font` set to the choice, when the user pressed OK; false and
// `font` unchanged on Cancel.
bool fontDialog(std::string_view title, Font& font);

std::string fontText(const Font& font);
// A text that is not "face|points|style" gives a font with an empty face.
Font fontFromText(std::string_view text);

}  // namespace rt
