#pragma once

#include <iosfwd>

#include "dorvan/support/slotset.h"

namespace dorvan {

/// Names a row or a column of an LP by the slot it lives in. The index of a row changes when others are removed;
/// its id does not. Once the row itself is removed the id names nothing, until a later append reuses the slot.
class DvnId {
public:
  enum Kind { ROW = -1, NONE = 0, COLUMN = 1 };

  DvnId() = default;

  Kind kind() const { return kind_; }
  int slot() const { return slot_; }
  bool isRow() const { return kind_ == ROW; }
  bool isCol() const { return kind_ == COLUMN; }
  bool isValid() const { return kind_ != NONE && slot_ >= 0; }
  SlotKey key() const { return {kind_, slot_}; }

  friend bool operator==(const DvnId&, const DvnId&) = default;

protected:
  DvnId(Kind kind, int slot) : kind_(kind), slot_(slot) {}

private:
  Kind kind_ = NONE;
  int slot_ = -1;
};

/// An id whose kind is part of its type. A default one is invalid, like a default DvnId.
template <DvnId::Kind K>
class TypedId : public DvnId {
public:
  TypedId() = default;

  static TypedId fromKey(const SlotKey& key) { return TypedId(key.slotIndex); }
  /// Takes the slot of `id`, whatever its kind.
  static TypedId fromId(const DvnId& id) { return TypedId(id.slot()); }

private:
  explicit TypedId(int slot) : DvnId(K, slot) {}
};

using LPRowId = TypedId<DvnId::ROW>;
using LPColId = TypedId<DvnId::COLUMN>;

/// Writes, for instance, "col 4 (1)": the slot, not the current index, and the kind.
std::ostream& operator<<(std::ostream& stream, const DvnId& id);

}  // namespace dorvan
