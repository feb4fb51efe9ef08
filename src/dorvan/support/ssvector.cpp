#include "dorvan/support/ssvector.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "dorvan/support/rational.h"

namespace dorvan {
namespace {

/// A scan skips zeros a cache line at a time.
constexpr int BLOCK_LENGTH = 8;

/// Each word is read as bits from memory, not as a double: the compiler then ORs the words in place, without first
/// moving eight values from the floating-point registers, and a zero block costs about one instruction a position.
bool isZeroBlock(const double* block) {
  std::uint64_t bits = 0;
#pragma GCC unroll BLOCK_LENGTH
  for (int i = 0; i < BLOCK_LENGTH; ++i) {
    std::uint64_t word;
    std::memcpy(&word, block + i, sizeof word);
    bits |= word;
  }
  return bits == 0;
}

bool isZeroBlock(const Rational* block) {
  return std::all_of(block, block + BLOCK_LENGTH, [](const Rational& x) { return x == 0; });
}

/// For each mask of a block's entries, their offsets in ascending order and their count: a block is then listed with a
/// lookup in place of a branch for each entry, which goes either way at random in a vector with some nonzeros in every
/// block. Offsets of 32 bits are added to the block's start as they are; the count is looked up too, since the
/// processor's own population count is not in the baseline instruction set.
struct MaskedOffsets {
  std::array<std::int32_t, BLOCK_LENGTH> offsets;
  int count;
};
constexpr auto OFFSETS_OF_MASK = [] {
  std::array<MaskedOffsets, 1 << BLOCK_LENGTH> table{};
  for (unsigned mask = 0; mask < table.size(); ++mask) {
    for (int t = 0; t < BLOCK_LENGTH; ++t) {
      if ((mask >> t & 1) != 0) table[mask].offsets[table[mask].count++] = t;
    }
  }
  return table;
}();

/// Bit 0 for the first lane of a comparison's result that holds, bit 1 for the second.
unsigned laneBits(std::int64_t __attribute__((vector_size(16))) holds) {
#ifdef __SSE2__
  return static_cast<unsigned>(__builtin_ia32_movmskpd(std::bit_cast<double __attribute__((vector_size(16)))>(holds)));
#else
  return static_cast<unsigned>(holds[0] & 1) | static_cast<unsigned>(holds[1] & 1) << 1;
#endif
}

/// The scan of listAbove() for a block that starts at `first`, two values per instruction, which the compiler does not
/// do for the plain loop: the values kept and zeroed, and the positions listed, are those of the loop. Writes all eight
/// places of `listed`, and returns how many of them count.
int listBlockAbove(double* block, int first, double tolerance, int* listed) {
  using Pair = double __attribute__((vector_size(16)));
  using Mask = std::int64_t __attribute__((vector_size(16)));
  const Pair bar = {tolerance, tolerance};
  const Mask noSign = {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()};
  using Positions = std::int32_t __attribute__((vector_size(4 * BLOCK_LENGTH)));
  unsigned dropped = 0;
  for (int t = 0; t < BLOCK_LENGTH; t += 2) {
    Pair pair;
    std::memcpy(&pair, block + t, sizeof pair);
    const Mask small = std::bit_cast<Pair>(std::bit_cast<Mask>(pair) & noSign) <= bar;  // false for a NaN
    pair = std::bit_cast<Pair>(std::bit_cast<Mask>(pair) & ~small);
    std::memcpy(block + t, &pair, sizeof pair);
    dropped |= laneBits(small) << t;
  }
  const MaskedOffsets& entry = OFFSETS_OF_MASK[~dropped & 0xFFU];
  Positions positions;
  std::memcpy(&positions, entry.offsets.data(), sizeof positions);
  positions += first;
  std::memcpy(listed, &positions, sizeof positions);
  return entry.count;
}

}  // namespace

template <class R>
SSVectorBase<R>::SSVectorBase(int dimension, R epsilon)
    : DVectorBase<R>(dimension), list_(this->capacity() + 1), epsilon_(std::move(epsilon)) {}

template <class R>
SSVectorBase<R>& SSVectorBase<R>::operator=(const SSVectorBase& source) {
  if (this == &source) return *this;
  zeroAll();
  setDimension(source.dimension());
  epsilon_ = source.epsilon_;
  if (source.setUp_) {
    list_ = source.list_;
    copyListed(source);
  } else {
    for (int i = 0; i < source.dimension(); ++i) {
      if (dvnAbs(source[i]) > epsilon_) appendEntry(i, source[i]);
    }
  }
  return *this;
}

template <class R>
void SSVectorBase<R>::assignSettingUpSource(SSVectorBase& source) {
  source.buildIndex();
  *this = source;
}

template <class R>
void SSVectorBase<R>::loadFromSparse(const SVectorBase<R>& source) {
  markSetUp(0);
  for (const auto& [value, index] : source) {
    assert(index >= 0 && index < this->dimension_);
    const bool keep = isExact<R> ? value != 0 : dvnAbs(value) > epsilon_;
    if (keep) list_.appendIndex(index);
    this->values_[index] = value;
    zeroUnless(keep, this->values_[index]);
  }
}

template <class R>
void SSVectorBase<R>::setDimension(int dimension) {
  coverSize_ = NO_COVER;
  if (dimension < this->dimension_) {
    for (int k = size() - 1; k >= 0; --k) {
      if (indexAt(k) >= dimension) list_.removeAt(k);
    }
  }
  if (dimension >= list_.capacity()) list_.setCapacity(dimension + 1);
  DVectorBase<R>::setDimension(dimension, true);
}

template <class R>
void SSVectorBase<R>::setEpsilon(R epsilon) {
  epsilon_ = std::move(epsilon);
  if (isExact<R> && epsilon_ == 0) markNotSetUp();
}

template <class R>
void SSVectorBase<R>::setEntry(int i, R x) {
  R& entry = VectorBase<R>::operator[](i);
  coverSize_ = NO_COVER;
  if (setUp_ && (entry == 0 || x == 0)) {
    if (const int k = positionOf(i); k >= 0) {
      if (x == 0) list_.removeAt(k);
    } else if (dvnAbs(x) <= epsilon_) {
      x = 0;
    } else {
      list_.appendIndex(i);
    }
  }
  entry = std::move(x);
}

template <class R>
void SSVectorBase<R>::sortCover() {
  int* const first = indexData();
  int* next = first;
  const int words = this->dimension_ / 64 + 1;
  if (coverSize_ < words / 16) {
    std::sort(first, first + coverSize_);
    next = std::unique(first, first + coverSize_);
  } else {
    sortingBits_.resize(words);
    std::uint64_t* const bits = sortingBits_.data();
    for (const unsigned i : cover()) bits[i / 64] |= std::uint64_t{1} << i % 64;
    for (int word = 0; word < words; ++word) {
      for (auto rest = std::exchange(bits[word], 0); rest != 0; rest &= rest - 1) {
        *next++ = word * 64 + std::countr_zero(rest);
      }
    }
  }
  coverSize_ = static_cast<int>(next - first);
}

template <class R>
void SSVectorBase<R>::listMarkedAbove(const R& tolerance) {
  R* const values = this->values_;
  int* const listed = indexData();
  int count = 0;
  for (std::uint8_t* eight = marks_.data(); eight != marks_.data() + marks_.size(); eight += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, eight, sizeof word);
    if (word == 0) continue;
    std::memset(eight, 0, sizeof word);
    const int first = static_cast<int>(eight - marks_.data());
    if constexpr (!isExact<R>) {
      // The unmarked entries of the block are zero, so a scan of all eight lists just the marked ones that it keeps.
      if (first + BLOCK_LENGTH <= this->dimension_) {
        count += listBlockAbove(values + first, first, tolerance, listed + count);
        continue;
      }
    }
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);  // first mark lowest
    for (; word != 0; word &= word - 1) {
      const int i = first + std::countr_zero(word) / 8;
      const bool keep = !(dvnAbs(values[i]) <= tolerance);
      zeroUnless(keep, values[i]);
      listed[count] = i;
      count += keep;
    }
  }
  markSetUp(count);
}

template <class R>
void SSVectorBase<R>::listCoveredAbove(const R& tolerance) {
  sortCover();
  R* const values = this->values_;
  int* const listed = indexData();
  int count = 0;
  for (const int i : cover()) {
    const bool keep = !(dvnAbs(values[i]) <= tolerance);
    zeroUnless(keep, values[i]);
    listed[count] = i;
    count += keep;
  }
  markSetUp(count);
}

template <class R>
void SSVectorBase<R>::listAbove(R tolerance) {
  if (coverSize_ != NO_COVER) return listCoveredAbove(tolerance);
  R* const values = this->values_;
  int* const listed = indexData();
  const int dimension = this->dimension_;
  int count = 0;
  const auto scan = [&](int first, int end) {
    for (int i = first; i < end; ++i) {
      const bool keep = !(dvnAbs(values[i]) <= tolerance);  // Also a NaN, which zeroAll() must be able to find.
      zeroUnless(keep, values[i]);
      listed[count] = i;
      count += keep;
    }
  };

  int i = 0;
  for (; i + BLOCK_LENGTH <= dimension; i += BLOCK_LENGTH) {
    if (isZeroBlock(values + i)) continue;
    if constexpr (isExact<R>) {
      scan(i, i + BLOCK_LENGTH);
    } else {
      count += listBlockAbove(values + i, i, tolerance, listed + count);
    }
  }
  scan(i, dimension);
  markSetUp(count);
}

template <class R>
void SSVectorBase<R>::dropNegligible() {
  R* const values = this->values_;
  int* const listed = indexData();
  const R tolerance = epsilon_;
  int count = 0;
  for (const int i : indices()) {
    const bool keep = dvnAbs(values[i]) > tolerance;
    zeroUnless(keep, values[i]);
    listed[count] = i;
    count += keep;
  }
  markSetUp(count);
}

template <class R>
R SSVectorBase<R>::squaredNorm() const {
  if (!setUp_) return VectorBase<R>::operator*(*this);
  R sum(0);
  for (const int i : list_) addProduct(sum, (*this)[i], (*this)[i]);
  return sum;
}

template <class R>
R SSVectorBase<R>::operator*(const SSVectorBase& v) const {
  if (!setUp_) return VectorBase<R>::operator*(v);
  R sum(0);
  for (int k = size() - 1; k >= 0; --k) addProduct(sum, listedValue(k), v[indexAt(k)]);
  return sum;
}

template <class R>
SSVectorBase<R>& SSVectorBase<R>::operator*=(R factor) {
  if (setUp_) {
    for (const int i : list_) this->values_[i] *= factor;
  } else {
    VectorBase<R>::operator*=(std::move(factor));
  }
  return *this;
}

template <class R>
SSVectorBase<R>& SSVectorBase<R>::addScaled(R x, const SVectorBase<R>& v) {
  if (!setUp_) {
    VectorBase<R>::addScaled(std::move(x), v);
    markNotSetUp();
    return *this;
  }
  bool anyCancelled = false;
  for (int k = v.size() - 1; k >= 0; --k) {
    const auto& [value, index] = v.entryAt(k);
    R& entry = VectorBase<R>::operator[](index);
    const bool listed = entry != 0;
    addProduct(entry, x, value);
    if (dvnAbs(entry) > epsilon_) {
      if (!listed) list_.appendIndex(index);
    } else {
      entry = listed && !isExact<R> ? CANCELLED : 0.0;
      anyCancelled |= listed;
    }
  }
  if (anyCancelled) dropNegligible();
  return *this;
}

template <class R>
SSVectorBase<R>& SSVectorBase<R>::operator+=(const SSVectorBase& v) {
  VectorBase<R>::operator+=(v);
  coverSize_ = NO_COVER;
  if (setUp_) listAbove(epsilon_);
  return *this;
}

template <class R>
SSVectorBase<R>& SSVectorBase<R>::operator-=(const SSVectorBase& v) {
  VectorBase<R>::operator-=(v);
  coverSize_ = NO_COVER;
  if (setUp_) listAbove(epsilon_);
  return *this;
}

template <class R>
void SSVectorBase<R>::setToPointwiseProduct(const SSVectorBase& x, const SSVectorBase& y) {
  assert(x.setUp_ && this != &x && this != &y);
  zeroAll();
  for (const int i : x.indices()) {
    if (y[i] != 0) VectorBase<R>::operator[](i) = x[i] * y[i];
  }
  listAbove(epsilon_);
}

template class SSVectorBase<double>;
template class SSVectorBase<Rational>;

}  // namespace dorvan
