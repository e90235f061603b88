// In-memory queues: ordered rows of one record type with a one-entry buffer,
// as window procedures and the engines use them, and the row source a list
// control shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/layout.h"

namespace rt {

// What a list control shows: rows of fields. Rows and columns numbered from 1.
class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual int records() const = 0;
  virtual const Layout& layout() const = 0;
  virtual const void* row(int n) const = 0;  // nullptr when out of range
  // fieldText of field `column` of row n; "" when either is out of range.
  std::string cell(int n, int column) const;
  // Changes with every change of the rows, so views know to redraw. Stamps
  // are unique across all sources of the process, so a source that replaces
  // another at the same address never repeats the one a view remembers.
  virtual std::uint64_t version() const = 0;

 protected:
  static std::uint64_t nextStamp();
};

// Compares two records by a list of field numbers of the layout (from 1; a
// negative number compares that field descending). Strings compare by bytes,
// numbers by value. Numbers that name no field are ignored. <0, 0, >0.
int compareRecords(const Layout& layout, std::span<const int> fields, const void* a, const void* b);

// Checks a queue layout against its record type: throws std::invalid_argument
// when the size or a field does not fit, since every later access would read
// outside the record. An empty layout size means the size of the record; a
// layout without fields describes the record as one STRING of its full size
// (a queue of whole lines).
Layout checkedQueueLayout(Layout layout, std::size_t recordSize);

// The rows of a queue (trivially copyable records), with room kept on both
// sides: a row inserted at the top (a list's page read backwards) moves
// none of the others, nor does one appended, and emptying the queue keeps
// its storage for the next page. Rows are placed by copying their bytes
// into storage no constructor has filled.
template <class T>
class QueueRows {
 public:
  QueueRows() = default;
  QueueRows(const QueueRows&) = delete;
  QueueRows& operator=(const QueueRows&) = delete;
  ~QueueRows() {
    if (buf_) std::allocator<T>().deallocate(buf_, cap_);
  }
  std::size_t size() const { return tail_ - head_; }
  T& operator[](std::size_t i) { return buf_[head_ + i]; }
  const T& operator[](std::size_t i) const { return buf_[head_ + i]; }
  T* begin() { return buf_ + head_; }
  T* end() { return buf_ + tail_; }
  void clear() { head_ = tail_ = cap_ / 2; }
  void insert(T* at, const T& value) {
    const std::size_t i = static_cast<std::size_t>(at - begin());
    if (i == 0 && head_ > 0) {
      std::memcpy(static_cast<void*>(buf_ + --head_), &value, sizeof(T));
      return;
    }
    if (i == size() && tail_ < cap_) {
      std::memcpy(static_cast<void*>(buf_ + tail_++), &value, sizeof(T));
      return;
    }
    if (head_ == 0 || tail_ == cap_) grow();
    // Whichever side has fewer rows moves by one.
    if (i < size() / 2) {
      std::memmove(static_cast<void*>(begin() - 1), begin(), i * sizeof(T));
      --head_;
    } else {
      std::memmove(static_cast<void*>(begin() + i + 1), begin() + i, (size() - i) * sizeof(T));
      ++tail_;
    }
    std::memcpy(static_cast<void*>(buf_ + head_ + i), &value, sizeof(T));
  }
  void erase(T* at) {
    const std::size_t i = static_cast<std::size_t>(at - begin());
    std::memmove(static_cast<void*>(begin() + i), begin() + i + 1, (size() - i - 1) * sizeof(T));
    --tail_;
  }

 private:
  // Twice the room, the rows in the middle of it.
  void grow() {
    const std::size_t n = size(), cap = std::max<std::size_t>({32, 2 * n + 2, 2 * cap_});
    T* b = std::allocator<T>().allocate(cap);
    const std::size_t head = (cap - n) / 2;
    if (n) std::memcpy(static_cast<void*>(b + head), begin(), n * sizeof(T));
    if (buf_) std::allocator<T>().deallocate(buf_, cap_);
    buf_ = b;
    cap_ = cap;
    head_ = head;
    tail_ = head + n;
  }
  T* buf_ = nullptr;
  std::size_t cap_ = 0, head_ = 0, tail_ = 0;  // the rows are buf_[head_, tail_)
};

template <class T>
class Queue : public ListSource {
  static_assert(std::is_trivially_copyable_v<T>, "queue rows are packed records");

 public:
  explicit Queue(Layout layout) : layout_(checkedQueueLayout(std::move(layout), sizeof(T))) { clear(); }

  T buffer{};  // the one-entry buffer

  int records() const override { return static_cast<int>(rows_.size()); }
  const Layout& layout() const override { return layout_; }
  const void* row(int n) const override { return inRange(n) ? &rows_[index(n)] : nullptr; }
  std::uint64_t version() const override { return version_; }

  // Row n into the buffer; false when n is out of range (buffer and pointer
  // unchanged).
  bool get(int n) {
    if (!inRange(n)) return false;
    buffer = rows_[index(n)];
    pointer_ = n;
    return true;
  }
  // The buffer back into the row last read, added or put; false when none.
  bool put() {
    if (!inRange(pointer_)) return false;
    rows_[index(pointer_)] = buffer;
    changed();
    return true;
  }
  // Appends the buffer.
  void add() { add(records() + 1); }
  // Inserts the buffer as row n (n < 1 inserts at the top, n beyond the last
  // row appends).
  void add(int n) {
    if (n < 1) n = 1;
    if (n > records()) n = records() + 1;
    rows_.insert(rows_.begin() + (n - 1), buffer);
    pointer_ = n;
    changed();
  }
  // Deletes the row last read, added or put; false when none. The pointer is
  // then 0: the rows below moved up, and a put meant for the deleted row must
  // not land on its neighbour.
  bool remove() {
    if (!inRange(pointer_)) return false;
    rows_.erase(rows_.begin() + (pointer_ - 1));
    pointer_ = 0;
    changed();
    return true;
  }
  // Empties the queue; the buffer keeps its contents.
  void free() {
    rows_.clear();
    pointer_ = 0;
    changed();
  }
  int pointer() const { return pointer_; }
  // Buffer to blanks and zeros (mode 0), lowest (-1) or highest (+1) values.
  void clear(int mode = 0) { clearRecord(layout_, &buffer, mode); }

  // Stable sort by field numbers (negative = descending). The pointer is
  // cleared: the row it named has moved.
  void sort(std::initializer_list<int> fields) { sort(std::span<const int>(fields.begin(), fields.size())); }
  void sort(std::span<const int> fields) {
    std::stable_sort(rows_.begin(), rows_.end(), [&](const T& a, const T& b) {
      return compareRecords(layout_, fields, &a, &b) < 0;
    });
    pointer_ = 0;
    changed();
  }

  // Inserts the buffer where it keeps a queue sorted by these fields: after
  // every row that does not sort after it, so equal rows stay in the order
  // they were added. The pointer names the new row.
  void addSorted(std::initializer_list<int> fields) {
    addSorted(std::span<const int>(fields.begin(), fields.size()));
  }
  void addSorted(std::span<const int> fields) {
    auto at = std::upper_bound(rows_.begin(), rows_.end(), buffer, [&](const T& value, const T& r) {
      return compareRecords(layout_, fields, &value, &r) < 0;
    });
    add(static_cast<int>(at - rows_.begin()) + 1);
  }

  // Loads the first row whose given fields equal the buffer's (the sign of a
  // field number is ignored); false when none matches, and then the buffer
  // and the pointer are unchanged.
  bool getBy(std::initializer_list<int> fields) { return getBy(std::span<const int>(fields.begin(), fields.size())); }
  bool getBy(std::span<const int> fields) {
    std::vector<int> ascending(fields.begin(), fields.end());
    for (int& f : ascending) f = f < 0 ? -f : f;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (compareRecords(layout_, ascending, &buffer, &rows_[i]) == 0) return get(static_cast<int>(i) + 1);
    }
    return false;
  }

 private:
  bool inRange(int n) const { return n >= 1 && n <= records(); }
  static std::size_t index(int n) { return static_cast<std::size_t>(n - 1); }
  void changed() { version_ = nextStamp(); }

  Layout layout_;
  QueueRows<T> rows_;
  int pointer_ = 0;
  std::uint64_t version_ = nextStamp();
};

}  // namespace rt
