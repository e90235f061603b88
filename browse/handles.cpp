// The handle table, the engine-wide variables, opening and closing handles.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "browse/engine.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/window.h"

namespace qnb {

// Handle n lives in slot n-1. QNB_OPEN takes the lowest free slot and QNB_CLOSE zeroes it, so a
// closed number can soon belong to another list; keep no handle past its close.
Handle HandleTable[kHandles];

std::uint16_t ActiveList = 0;
std::uint16_t ActiveWindow = 0;
std::uint16_t ActiveWindowHandle = 0;
std::uint8_t NoBeep = 0;
std::uint8_t EmptyAfterRequest = 0;
std::uint8_t DescendingKey = 0;
std::uint8_t AppendBlankPending = 0;
std::uint8_t RowReserved = 0;
std::uint8_t PageReloaded = 0;
std::uint8_t EditContinuation = 0;
std::uint8_t EditResumeControl = 0;

std::uint8_t MatchWidth = 0;
std::uint8_t MatchHeight = 0;
std::uint8_t Companion1 = 0;
std::uint8_t Companion2 = 0;

namespace {
// One slot for all handles outside the table, wiped on each such handle() call: a value written
// through it is gone at the next one.
Handle gScratch;
ReadCount gReads;
}  // namespace

Handle& handle(int h) {
  if (h >= 1 && h <= kHandles) return HandleTable[h - 1];
  gScratch = Handle{};
  return gScratch;
}

FieldRef ref(void* record, const rt::Layout& layout, std::string_view fieldName) {
  int i = layout.find(fieldName);
  if (i < 0) return {};
  return {record, layout.fields[static_cast<std::size_t>(i)]};
}

ReadCount reads() { return gReads; }
void resetReads() { gReads = ReadCount{}; }

namespace detail {

bool readNext(files::KeyedFile& file) {
  // Counted before the read, so an attempt that fails at the end of the file counts too.
  ++gReads.sequential;
  return file.next();
}

bool readPrevious(files::KeyedFile& file) {
  ++gReads.sequential;
  return file.previous();
}

bool readAt(files::KeyedFile& file, files::Key key, std::string_view position) {
  ++gReads.byPosition;
  return file.reget(key, position);
}

namespace {
bool isReal(const rt::Field& f) { return f.type == rt::FieldType::Real; }

std::string textOf(const FieldRef& r, bool upperCase) {
  std::string s = rt::trimRight(rt::fieldText(r.field, r.base));
  if (upperCase)
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Only the sign of the result has meaning, as the text branch returns what compare gives. With
// upperCase set even two numbers are compared as text, in character order.
int compareValues(const FieldRef& a, const FieldRef& b, bool upperCase) {
  if (!upperCase && rt::isNumeric(a.field) && rt::isNumeric(b.field)) {
    if (isReal(a.field) || isReal(b.field)) {
      double x = rt::fieldReal(a.field, a.base), y = rt::fieldReal(b.field, b.base);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    std::int64_t x = rt::fieldNumber(a.field, a.base), y = rt::fieldNumber(b.field, b.base);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return textOf(a, upperCase).compare(textOf(b, upperCase));
}

void assignValue(const FieldRef& dst, const FieldRef& src) {
  if (rt::isNumeric(dst.field) && rt::isNumeric(src.field)) {
    if (isReal(dst.field) || isReal(src.field))
      rt::setFieldReal(dst.field, dst.base, rt::fieldReal(src.field, src.base));
    else
      rt::setFieldNumber(dst.field, dst.base, rt::fieldNumber(src.field, src.base));
    return;
  }
  rt::setFieldText(dst.field, dst.base, rt::fieldText(src.field, src.base));
}

}  // namespace detail
}  // namespace qnb

std::uint8_t QNB_OPEN(std::uint16_t listControl, std::uint16_t window, std::uint8_t pageSize,
                      std::uint16_t pageFromList) {
  for (int n = 1; n <= qnb::kHandles; ++n) {
    qnb::Handle& h = qnb::HandleTable[n - 1];
    if (h.InUse) continue;
    // A reused slot must hold nothing of its former list. The zeros also give State the value
    // Reset, so the first QNB_BROWSE call loads a page.
    h = qnb::Handle{};
    h.InUse = 1;
    h.ListControl = listControl;
    h.Window = window;
    h.PageSize = pageSize;
    if (pageFromList) {
      rt::Window* w = rt::findWindow(window);
      int visible = w ? w->visibleRows(listControl) : pageSize;
      // When the window is not found, pageSize stands in. The clamp keeps the count within a byte
      // and above zero: 300 visible rows give 255, a pageSize of 0 gives 1.
      h.PageSize = static_cast<std::uint8_t>(std::clamp(visible, 1, 255));
    }
    qnb::ActiveList = 0;
    qnb::ActiveWindow = 0;
    return static_cast<std::uint8_t>(n);
  }
  rt::message("OUT OF BROWSE HANDLES");
  return qnb::kHandles + 1;
}

void QNB_CLOSE(std::uint8_t handle) {
  if (handle == 0) return;
  // The 65 of a failed QNB_OPEN ends here, before it could index past the table.
  if (handle > qnb::kHandles) {
    rt::message("BROWSE HANDLE OUT OF RANGE");
    return;
  }
  // The watch calls back with this handle number, so it is taken off before the slot is zeroed and
  // can go to another list.
  qnb::detail::stopFollowing(handle);
  qnb::HandleTable[handle - 1] = qnb::Handle{};
  qnb::ActiveList = 0;
  qnb::ActiveWindow = 0;
}
