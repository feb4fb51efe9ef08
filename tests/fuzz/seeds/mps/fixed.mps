* every section, in fixed columns
NAME          FIXED
OBJSENSE
    MAX
OBJNAME
    COST
ROWS
 N  COST
 N  OTHER
 G  MY ROW
 L  HIGH
 E  SAME
COLUMNS
    X         COST               1.5   MY ROW               2
    X         SAME                -1   $ a comment
    MARKER                 'MARKER'                 'INTORG'
    Y         HIGH               3e2   SAME               .25
    MARKER                 'MARKER'                 'INTEND'
    Z         COST                -4   HIGH             1.D+0
RHS
              COST                 1   HIGH                 9
RANGES
    RNG       SAME                -2   HIGH                 3
BOUNDS
 UP BND       X                    4
 MI BND       Z
 LI BND       Y                    1
ENDATA
