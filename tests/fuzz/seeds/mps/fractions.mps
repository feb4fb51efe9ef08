NAME
ROWS
 N c
 L r
COLUMNS
 x c 1/3 r -22/7
RHS
 b r 5/2
RANGES
 g r inf
BOUNDS
 LO b x -1/9
ENDATA
