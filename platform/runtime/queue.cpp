/*
 * Holds the queue code that does not depend on the record type: cell text for list controls,
 * version stamps, record comparison and the layout check each queue's constructor runs first.
 */
#include "platform/runtime/queue.h"

#include <atomic>

namespace rt {

std::string ListSource::cell(int n, int column) const {
  const void* r = row(n);
  const Layout& l = layout();
  if (!r || column < 1 || column > static_cast<int>(l.fields.size())) return {};
  return fieldText(l.fields[static_cast<std::size_t>(column - 1)], r);
}

std::uint64_t ListSource::nextStamp() {
  static std::atomic<std::uint64_t> stamp{0};
  return ++stamp;
}

int compareRecords(const Layout& layout, std::span<const int> fields, const void* a, const void* b) {
  const int count = static_cast<int>(layout.fields.size());
  // The first field that differs decides; with {2, -1}, field 1 counts only when field 2 ties, and
  // its result is negated.
  for (int f : fields) {
    int n = f < 0 ? -f : f;
    if (n < 1 || n > count) continue;
    int c = compareField(layout.fields[static_cast<std::size_t>(n - 1)], a, b);
    if (c != 0) return f < 0 ? -c : c;
  }
  return 0;
}

Layout checkedQueueLayout(Layout layout, std::size_t recordSize) {
  if (layout.size == 0) layout.size = recordSize;
  if (layout.size != recordSize)
    throw std::invalid_argument("queue layout " + layout.prefix + " has " + std::to_string(layout.size) +
                                " bytes, its record " + std::to_string(recordSize));
  // Subtracting avoids overflow in offset + size: in an 8-byte record, offset 6 with size 4 fails
  // because 4 > 2.
  for (const Field& f : layout.fields)
    if (f.offset > recordSize || f.size > recordSize - f.offset)
      throw std::invalid_argument("queue field " + f.name + " lies outside its record");
  if (layout.fields.empty()) layout.fields.push_back(Field{"", FieldType::String, 0, recordSize});
  return layout;
}

}  // namespace rt
