NAME  seed.bas
 XU x0             C0
 XL x2             C1
 UL x3
 LL x1
ENDATA
