#include "bench/problems.h"

#include "dorvan/support/random.h"

namespace dorvan::bench {
namespace {

constexpr int GOODS = 3;

class NetworkBuilder {
public:
  explicit NetworkBuilder(int side) : side(side) { lp.setSense(SENSE_MIN); }

  DvnLPBase<double> build() && {
    for (int row = 0; row < GOODS * nodes(); ++row) addNode(row);
    for (int node = 0; node < nodes(); ++node) {
      if (node % side + 1 < side) addLink(node, node + 1);
      if (node + side < nodes()) addLink(node, node + side);
    }
    return std::move(lp);
  }

private:
  int nodes() const { return side * side; }
  double draw(int lowest, int highest) { return std::floor(random.uniform(lowest, highest + 0.999)); }

  /// The balance of one good at one node. A demand can always be met by buying on the spot, dearly.
  void addNode(int row) {
    const double demand = draw(0, 5) == 0 ? -draw(10, 40) : draw(0, 8);
    lp.appendRow({.lhs = demand});
    LPColRecord<double> purchase{.objective = draw(200, 300)};
    purchase.colVector.appendEntry(row, 1.0);
    lp.appendCol(purchase);
  }

  void addLink(int a, int b) {
    addArc(a, b);
    addArc(b, a);
  }

  /// Each good loses a little on the way, which makes the bases more than trees.
  void addArc(int from, int to) {
    lp.appendRow({.lhs = -infinity, .rhs = draw(5, 30)});
    for (int good = 0; good < GOODS; ++good) {
      LPColRecord<double> flow{.upper = draw(5, 20), .objective = draw(1, 30)};
      flow.colVector.appendEntry(good * nodes() + from, -1.0);
      flow.colVector.appendEntry(good * nodes() + to, 1.0 - draw(0, 2) / 64);
      flow.colVector.appendEntry(lp.rowCount() - 1, 1.0 + good);
      lp.appendCol(flow);
    }
  }

  int side;
  KissRandom random;
  DvnLPBase<double> lp;
};

}  // namespace

DvnLPBase<double> sharedNetwork(int side) { return NetworkBuilder(side).build(); }

}  // namespace dorvan::bench
