#include "dorvan/support/nametable.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace dorvan {
namespace {

/// Room for names is written when it is made, and most problems are small: so the table starts with no more than this.
constexpr int MAX_FIRST_CAPACITY = 256;

}  // namespace

// Names mostly differ in a few digits at their end, so each step spreads every bit over the whole word.
std::uint32_t nameHash(std::string_view name) {
  const auto mix = [](std::uint64_t x) { return (x ^ (x >> 32)) * 0x9E3779B97F4A7C15u; };
  std::uint64_t hash = name.size();
  std::uint64_t word = 0;
  for (; name.size() >= sizeof word; name.remove_prefix(sizeof word)) {
    std::memcpy(&word, name.data(), sizeof word);
    hash = mix(hash ^ word);
  }
  for (const char c : name) word = word << 8 | static_cast<unsigned char>(c);
  return static_cast<std::uint32_t>(mix(mix(hash) ^ word) >> 32);
}

// Compared as blocks, not character by character. The texts end with their '\0' inside the buffer, so a text with less
// room after its start than the name needs is shorter than the name, and every byte compared lies in the buffer. A
// name that holds a '\0' could match a text and the start of the next; no stored text holds one, so it matches none.
bool NameTable::Texts::equal(int slot, std::string_view name) const {
  const auto offset = static_cast<std::size_t>(table->slots.elementInSlot(slot));
  if (table->buffer.size() - offset <= name.size()) return false;
  const char* stored = table->buffer.data() + offset;
  return std::memcmp(stored, name.data(), name.size()) == 0 && stored[name.size()] == '\0' &&
         std::memchr(name.data(), '\0', name.size()) == nullptr;
}

NameTable::NameTable(int capacity, int bufferSize, double factor, double bufferFactor)
    : slots(std::min(capacity, MAX_FIRST_CAPACITY)),
      hashTable(Texts{this}, slots.capacity()),
      factor(factor),
      bufferFactor(bufferFactor) {
  buffer.reserve(bufferSize > 0 ? bufferSize : 8 * std::size_t(std::max(capacity, slots.capacity())) + 1);
}

int NameTable::positionOf(std::string_view name) const {
  const int* slot = hashTable.valueOf(name);
  return slot ? slots.positionOf({.slotIndex = *slot}) : -1;
}

const char* NameTable::nameAtSlot(const SlotKey& key) const {
  return slots.positionOf(key) < 0 ? nullptr : buffer.data() + slots.elementOf(key);
}

bool NameTable::addName(SlotKey& key, std::string_view name) {
  assert(name.find('\0') == name.npos);
  return hashTable.insertIfAbsent(name, [&] {
    if (size() == slots.capacity()) slots.setCapacity(static_cast<int>(size() * factor) + 8);
    Array<char> oldBuffer;  // the new name may be a piece of an old one
    if (buffer.size() + name.size() >= buffer.capacity()) {
      const auto room = static_cast<double>(buffer.capacity());
      const bool mostlyDead = 2.0 * deadBytes > room;
      oldBuffer =
          repack(static_cast<std::size_t>(mostlyDead ? room : room * std::max(bufferFactor, 1.0)) + name.size() + 1);
    }
    *slots.newSlot(key) = appendText(name);
    return key.slotIndex;
  });
}

bool NameTable::addName(std::string_view name) {
  SlotKey key;
  return addName(key, name);
}

void NameTable::addAll(SlotKey keys[], const NameTable& other) {
  for (int i = 0; i < other.size(); ++i) addName(keys[i], other.nameAt(i));
}

void NameTable::addAll(const NameTable& other) {
  for (int i = 0; i < other.size(); ++i) addName(other.nameAt(i));
}

void NameTable::removeName(std::string_view name) { removeAt(positionOf(name)); }

void NameTable::removeByKey(const SlotKey& key) { removeAt(slots.positionOf(key)); }

void NameTable::removeByKeys(const SlotKey keys[], int n) {
  for (int k = 0; k < n; ++k) removeByKey(keys[k]);
}

void NameTable::removeByNumbers(const int numbers[], int n) {
  for (int k = 0; k < n; ++k) removeAt(numbers[k]);
}

void NameTable::removeMarked(int perm[]) {
  for (int k = 0; k < size(); ++k) {
    if (perm[k] < 0) unindex(k);
  }
  slots.removeMarked({perm, perm + size()});
}

void NameTable::removeAt(int position) {
  if (position < 0 || position >= size()) return;
  unindex(position);
  slots.removeAt(position);
}

void NameTable::unindex(int position) {
  const std::string_view name = nameAt(position);
  hashTable.release(hashTable.findSlot(name));
  deadBytes += static_cast<int>(name.size()) + 1;
}

void NameTable::clearAll() {
  slots.clear();
  hashTable.clear();
  buffer.clear();
  deadBytes = 0;
}

void NameTable::setCapacity(int n) {
  hashTable.rehash(n);
  slots.setCapacity(n);
}

void NameTable::setBufferSize(int n) { repack(std::max(n, 0)); }

void NameTable::packBuffer() { repack(buffer.capacity()); }

void NameTable::shrinkToFit() {
  slots.shrinkToFit();
  repack(0);
}

Array<char> NameTable::repack(std::size_t room) {
  Array<char> fresh;
  fresh.reserve(std::max(room, buffer.size() - deadBytes));
  Array<char> old = std::exchange(buffer, std::move(fresh));
  if (deadBytes == 0) {  // the texts have no gaps, so they move as one block and each keeps its offset
    buffer.assign(old.begin(), old.end());
    return old;
  }
  deadBytes = 0;

  for (int k = 0; k < size(); ++k) slots.elementAt(k) = appendText(old.data() + slots.elementAt(k));
  return old;
}

int NameTable::appendText(std::string_view name) {
  const std::size_t offset = buffer.size();
  assert(offset + name.size() < buffer.capacity());  // the name may lie in the buffer, which must not move
  buffer.resize(offset + name.size() + 1);
  name.copy(buffer.data() + offset, name.size());
  return static_cast<int>(offset);
}

bool NameTable::checkConsistency() const {
  for (int k = 0; k < size(); ++k) {
    if (positionOf(nameAt(k)) != k) return false;
  }
  return hashTable.size() == size();
}

std::ostream& operator<<(std::ostream& os, const NameTable& names) {
  for (int i = 0; i < names.size(); ++i) {
    const SlotKey key = names.keyAt(i);
    os << i << ' ' << key.userValue << '.' << key.slotIndex << "= " << names.nameAt(i) << '\n';
  }
  return os;
}

}  // namespace dorvan
