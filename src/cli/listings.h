#pragma once

// What the program prints about a solution, all at level NORMAL. Listings leave out the entries that are zero.

namespace dorvan {

class Dorvan;
class NameTable;

/// These two list the ray instead of the solution when there is one.
void listPrimal(Dorvan& solver, const NameTable& colNames);
void listDual(Dorvan& solver, const NameTable& rowNames);

void listRationalPrimal(Dorvan& solver, const NameTable& colNames);
void listRationalDual(Dorvan& solver, const NameTable& rowNames);

/// Reports how far the solution is from feasible and from optimal, in the number type that the setting checkmode names.
void verifySolution(Dorvan& solver);

}  // namespace dorvan
