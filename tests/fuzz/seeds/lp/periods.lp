\ names with periods, labels on their own lines, rows over several lines
Minimize
 obj:
  2 BCAAGI.C + 3 B...FR..
  - x.1
Subject To
 R.1:
  BCAAGI.C + 2 B...FR.. -
  3 x.1 >=
  1
 R..2: x.1 - B...FR.. = 0
 R3: >= -2
Bounds
 x.1 <= 4
 -1 <= B...FR.. <= 1
Generals
 BCAAGI.C
End
