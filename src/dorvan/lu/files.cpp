#include "dorvan/lu/files.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "dorvan/support/rational.h"

namespace dorvan::lu {
namespace {

/// Moves a line's entries to a place that lies before them or does not overlap them.
template <class R>
void relocate(UFile<R>& file, typename UFile<R>::Stretch& line, int destination, Content content) {
  if (line.begin == destination) return;
  const int end = line.begin + line.length;
  std::copy(file.idx.data() + line.begin, file.idx.data() + end, file.idx.data() + destination);
  if (content == Content::ENTRIES) {
    std::move(file.val.data() + line.begin, file.val.data() + end, file.val.data() + destination);
  }
  line.begin = destination;
}

}  // namespace

template <class R>
void UFile<R>::clear(int lines) {
  stretch.assign(lines + 1, Stretch{});
  order.resetToSequence(lines);
  fileUsed = 0;
}

template <class R>
void UFile<R>::reserve(double size) {
  fileSize = std::max(fileSize, static_cast<int>(std::min<double>(size, std::numeric_limits<int>::max())));
}

template <class R>
void UFile<R>::allocateUsed(Content content) {
  assert(fileUsed <= fileSize);
  const auto used = static_cast<std::size_t>(fileUsed);
  if (idx.size() < used) resizeExactly(idx, used + used / 4);
  if (content == Content::ENTRIES && val.size() < used) resizeExactly(val, idx.size());
}

template <class R>
void UFile<R>::grow(int i, int capacity, Content content, double memoryFactor, double growth) {
  Stretch& line = stretch[i];
  assert(capacity >= line.length);
  const bool isLast = order.back(0) == i;

  if (fileSize - fileUsed < capacity - (isLast ? line.capacity : 0)) {
    pack(content);
    if (fileUsed * memoryFactor + capacity > fileSize) reserve(fileUsed * growth + capacity);
  }

  const int destination = isLast ? line.begin : fileUsed;
  fileUsed = destination + capacity;
  allocateUsed(content);
  if (!isLast) {
    stretch[order.previous(i)].capacity += line.capacity;
    order.moveBefore(order.head(0), i);
    relocate(*this, line, destination, content);
  }
  line.capacity = capacity;
}

template <class R>
void UFile<R>::pack(Content content) {
  ++packings;
  fileUsed = 0;
  for (int i = order.front(0); i != order.head(0); i = order.next(i)) {
    relocate(*this, stretch[i], fileUsed, content);
    stretch[i].capacity = stretch[i].length;
    fileUsed += stretch[i].length;
  }
  stretch[order.head(0)].capacity = 0;
}

/// The order of the lines is far from that of their numbers, so the loop asks for the stretches of later lines ahead.
template <class R>
void UFile<R>::layOut(std::span<const int> lines) {
  assert(lines.size() + 1 == stretch.size());
  order.resetToOrder(lines);
  fileUsed = 0;
  constexpr std::size_t ahead = 16;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k + ahead < lines.size()) __builtin_prefetch(&stretch[lines[k + ahead]], 1);
    const int i = lines[k];
    assert(stretch[i].length == 0);
    stretch[i].begin = fileUsed;
    fileUsed += stretch[i].capacity;
  }
  stretch[order.head(0)].capacity = 0;
}

/// Each loop goes through the lines by their numbers, which is mostly the order in which a factorization leaves them in
/// the file, so that only the lookups by rank, of a number each, and the writes of the entries go anywhere. The new
/// arrays hold the used part alone, and grow again as the updates need: the old ones are as long as the file has ever
/// been, and the two together would raise the peak of memory.
template <class R>
void UFile<R>::rearrange(std::span<const int> lineAt, const int* rankOf, int* begins) {
  const int lines = static_cast<int>(lineAt.size());
  assert(lines + 1 == std::ssize(stretch));
  for (int i = 0; i < lines; ++i) begins[rankOf[i]] = stretch[i].capacity;
  fileUsed = 0;
  for (int rank = 0; rank < lines; ++rank) fileUsed += std::exchange(begins[rank], fileUsed);

  Array<int> toIdx(static_cast<std::size_t>(fileUsed));
  Array<R> toVal(toIdx.size());
  const int* const fromIdx = idx.data();
  R* const fromVal = val.data();
  for (int i = 0; i < lines; ++i) {
    const int from = stretch[i].begin;
    const int length = stretch[i].length;
    const int to = begins[rankOf[i]];
    for (int j = 0; j < length; ++j) {
      toIdx[to + j] = fromIdx[from + j];
      toVal[to + j] = std::move(fromVal[from + j]);
    }
    stretch[i].begin = to;
  }
  order.resetToOrder(lineAt, rankOf);
  stretch[order.head(0)].capacity = 0;
  idx.swap(toIdx);
  val.swap(toVal);
}

template struct UFile<double>;
template struct UFile<Rational>;

}  // namespace dorvan::lu
