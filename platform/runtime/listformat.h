// List format strings: how a list control lays out the columns of its queue.
// Each column, in order:
//   width        dialog units (digits; a column starts with them)
//   alignment    L, R, C or D (decimal), default L, with an optional (indent)
//   modifiers    in any order:
//     |          right border
//     _          underline
//     M          the user may resize the column
//     F          fixed: stays in place while the columns after the fixed
//                ones scroll sideways (fixed columns come first)
//     #n#        the queue field shown; without it the field after the
//                previous column's (the first column shows field 1)
//     ~text~     heading, optionally followed by its own alignment L, R or C
//                and (indent); without them the heading takes the column's
//                (a decimal column's heading is right-aligned)
//     @pic@      the display picture
// "34L(1)|_#1#~Mark~L(0)@S8@80L(1)|_#2#~Name~@S20@".
// Parsing stops at the first thing it does not understand (an unknown
// character, an unclosed ~, @, # or parenthesis): the columns read so far are
// kept, the broken one with what it had before the fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class ListSource;

struct ListColumn {
  int width = 0;
  char align = 'L';
  int indent = 0;
  bool rightBorder = false;
  bool underline = false;
  bool resizable = false;
  bool fixed = false;
  int field = 1;
  std::string heading;
  char headingAlign = 'L';
  int headingIndent = 0;
  std::string picture;  // without the at-signs: "S20"
};

std::vector<ListColumn> parseListFormat(std::string_view format);

// The text a column shows for a row: the field's text through the column's
// picture (the field's text itself without one); "" for a row or a field
// that is not there.
std::string cellText(const ListColumn& column, const ListSource& source, int row);

}  // namespace rt
