#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "dorvan/support/hashtable.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/slotset.h"

namespace dorvan {

/// The hash by which a NameTable finds its names. No result of the solver depends on it.
std::uint32_t nameHash(std::string_view name);

/// The distinct names of an LP's rows, or of its columns.
///
/// A name is reached by its text, by its position (0 to size() - 1; the last name fills the gap of a removed one) or by
/// its key, which is stable. When a table and an LP are filled in step from empty, as the file readers do, name i
/// belongs to row i and both have the same slot, so the row's id still finds its name after other rows have left.
///
/// The texts lie one after another in a single buffer, each ended by '\0', and so cannot contain that character.
/// Pointers to them hold until the next name is added or the buffer is packed.
class NameTable {
public:
  /// The sizes are hints, and an empty table touches next to no memory whatever they are. A bufferSize that is not
  /// positive means 8 characters per name. The factors say how the room for names and for their texts grows.
  explicit NameTable(int capacity = 10000, int bufferSize = -1, double factor = 2.0, double bufferFactor = 2.0);
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  int size() const { return slots.size(); }
  const char* nameAt(int position) const { return buffer.data() + slots.elementAt(position); }
  SlotKey keyAt(int position) const { return slots.keyAt(position); }
  bool contains(std::string_view name) const { return positionOf(name) >= 0; }

  /// The position of a name, or -1.
  int positionOf(std::string_view name) const;

  /// The name in the slot of this key (such as that of a row or column id), or null when that slot holds none.
  const char* nameAtSlot(const SlotKey& key) const;

  /// Adds a name at the last position and sets the key's slot. False, with nothing changed, when it was present.
  bool addName(SlotKey& key, std::string_view name);
  bool addName(std::string_view name);

  /// Adds, in their order, the other table's names that this one lacks; keys[i] is the key for its name i.
  void addAll(SlotKey keys[], const NameTable& other);
  void addAll(const NameTable& other);

  /// Removing a name that is not there does nothing.
  void removeName(std::string_view name);
  void removeByKey(const SlotKey& key);
  void removeByKeys(const SlotKey keys[], int n);

  /// Each number means the position at the moment of its removal, that is, after the ones before it.
  void removeByNumbers(const int numbers[], int n);

  /// Removes the names with perm[k] < 0. The others keep their order, and perm[k] becomes their new position.
  void removeMarked(int perm[]);

  void clearAll();

  /// Makes room for n names.
  void setCapacity(int n);

  /// Packs the texts into a buffer of n characters, or of as many as they need.
  void setBufferSize(int n);

  /// Reclaims the space of removed names.
  void packBuffer();
  /// Gives back the room that growing by the factors left unused: a table read from a file keeps its names for as
  /// long as the LP lives, and on large problems that room is megabytes. The hash table keeps its size.
  void shrinkToFit();

  bool checkConsistency() const;

private:
  /// The hash table holds slots, and finds their texts through the table, which therefore neither copies nor moves.
  struct Texts {
    const NameTable* table = nullptr;
    static std::uint32_t hash(std::string_view name) { return nameHash(name); }
    bool equal(int slot, std::string_view name) const;
  };

  void removeAt(int position);
  void unindex(int position);

  /// Moves the texts, without gaps, to a new buffer of at least this size, and returns the old one.
  Array<char> repack(std::size_t room);
  /// Returns where the text starts. The buffer must have room.
  int appendText(std::string_view name);

  SlotSet<int> slots;  ///< where each name starts in the buffer
  Array<char> buffer;
  int deadBytes = 0;                    ///< the share of removed names in the buffer
  OpenHashTable<int, Texts> hashTable;  ///< from a text to its slot
  double factor = 2.0;
  double bufferFactor = 2.0;
};

/// One line per name: position, key and text.
std::ostream& operator<<(std::ostream& os, const NameTable& names);

}  // namespace dorvan
