/*
 * Answers what a graph shows at a 1-based set, point or element, and supplies the colours and
 * symbols for elements that have none of their own. The value reader checks the graph's counts
 * first, then the stored data, then may fall back to a repeatable pseudo-random number. The
 * element readers check only the length of their own array, which can be shorter than the counts.
 * Nothing here changes the graph.
 */
#include "platform/graph_model/graph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace graph {

namespace {

// Test for this with std::isnan: NaN compares unequal to everything, itself included.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// The swatch colours of the toolbox, by palette, for colour numbers 0..15.
constexpr std::uint32_t kPalettes[3][16] = {
    {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0, 0x808080, 0x0000FF,
     0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF},
    {0x3F3F3F, 0x404080, 0x408040, 0x408080, 0x804040, 0x783278, 0x808040, 0xC0C0C0, 0x808080, 0x8080FF,
     0x80FF80, 0x80FFFF, 0xFF8080, 0xFF80FF, 0xFFFF80, 0xFFFFFF},
    {0x0E0E0E, 0x1F1F1F, 0x2F2F2F, 0x3F3F3F, 0x4F4F4F, 0x5F5F5F, 0x6F6F6F, 0x7F7F7F, 0x8F8F8F, 0x9F9F9F,
     0xAFAFAF, 0xBFBFBF, 0xCFCFCF, 0xDFDFDF, 0xEFEFEF, 0xFFFFFF},
};

// Strong colours first, pale and dark ones last; they stay apart in the
// grayscale palette too (no two neighbours are close grays).
constexpr int kDefaultOrder[] = {9, 12, 2, 14, 5, 11, 4, 10, 1, 13, 6, 3, 8, 7, 0, 15};

// The same "random" values for the same set and point on every draw.
double randomValue(int set, int point) {
  // Unsigned arithmetic wraps by definition, so the hash has no overflow trouble and depends on
  // nothing but set and point.
  std::uint32_t h = static_cast<std::uint32_t>(set) * 2654435761u ^ static_cast<std::uint32_t>(point) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder 0..899 becomes 10.0 to 99.9 in steps of 0.1.
  return 10 + static_cast<double>(h % 900) / 10.0;
}

// The pointer is into the vector itself, so it holds only until the vector changes.
template <class T>
const T* at(const std::vector<T>& v, int index) {
  if (index < 1 || index > static_cast<int>(v.size())) return nullptr;
  return &v[static_cast<std::size_t>(index - 1)];
}

}  // namespace

std::uint32_t paletteColour(int palette, int n) {
  if (palette < 0 || palette > 2) palette = PALETTE_SOLID;
  if (n < 0 || n > 15) n = 0;
  return kPalettes[palette][n];
}

int defaultColour(int element, int background, int palette) {
  // Brightness from 0 (black) to 1 (white), weighting green most and blue least.
  auto luminance = [palette](int n) {
    std::uint32_t c = paletteColour(palette, n);
    return (0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF)) / 255;
  };
  double bg = luminance(background);
  // Never empty, so the modulo below is sound: each palette has a dark colour 0 and a white 15,
  // and no background is within 0.2 of both. On solid white, 14 and 15 drop out, so element 4 gets
  // colour 5 and element 15 starts again at 9.
  std::vector<int> usable;
  for (int c : kDefaultOrder)
    if (c != background && std::fabs(luminance(c) - bg) >= 0.2) usable.push_back(c);
  return usable[static_cast<std::size_t>((std::max(element, 1) - 1)) % usable.size()];
}

int defaultSymbol(int element) {
  static constexpr int kSymbols[] = {SYMBOL_SOLID_SQUARE,        SYMBOL_SOLID_DIAMOND, SYMBOL_SOLID_TRIANGLE_UP,
                                     SYMBOL_SOLID_TRIANGLE_DOWN, SYMBOL_PLUS,          SYMBOL_CROSS,
                                     SYMBOL_SQUARE,              SYMBOL_DIAMOND,       SYMBOL_TRIANGLE_UP,
                                     SYMBOL_TRIANGLE_DOWN};
  // Element 11 gets the first symbol again, as does anything below 1.
  return kSymbols[(std::max(element, 1) - 1) % 10];
}

double Graph::value(int set, int point) const {
  // Data stored beyond the counts stays in the arrays but is not seen here.
  if (set < 1 || set > numSets || point < 1 || point > numPoints) return kNone;
  const std::vector<double>* row = at(values, set);
  const double* v = row ? at(*row, point) : nullptr;
  if (v && !std::isnan(*v)) return *v;
  // Random values only fill gaps; a written value wins.
  return randomData ? randomValue(set, point) : kNone;
}

bool Graph::hasValue(int set, int point) const { return !std::isnan(value(set, point)); }

std::string Graph::label(int point) const {
  const std::string* s = at(pointLabels, point);
  return s ? *s : std::string();
}

std::string Graph::legend(int element) const {
  const std::string* s = at(legends, element);
  return s ? *s : std::string();
}

int Graph::colour(int element) const {
  const int* c = at(colours, element);
  // The -1 that pads skipped elements counts as unwritten and gets the default.
  return c && *c >= 0 ? *c : defaultColour(element, background, palette);
}

bool Graph::colourWritten(int element) const {
  const int* c = at(colours, element);
  return c && *c >= 0;
}

int Graph::extra(int element) const {
  const int* e = at(extras, element);
  return e && *e > 0 ? *e : 0;
}

int Graph::pattern(int element) const {
  const int* p = at(patterns, element);
  return p ? *p : -1;
}

int Graph::symbol(int element) const {
  const int* s = at(symbols, element);
  return s ? *s : -1;
}

// With randomData on, this is true even when nothing was written.
bool Graph::hasData() const {
  for (int s = 1; s <= numSets; ++s)
    for (int p = 1; p <= numPoints; ++p)
      if (hasValue(s, p)) return true;
  return false;
}

}  // namespace graph
