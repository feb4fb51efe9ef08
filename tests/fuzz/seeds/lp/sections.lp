\ every section
Maximize
 obj: 1.5 x + 0 y
   - 4 z + 7
Subject To
 low: 2 x + z >= 1
 high: 3e2 y <= 9 \ a comment
 -x + .25 y = 0
Bounds
 x <= 4
 -inf <= z <= 7
 w free
Binaries
 y
Generals
 x
End
