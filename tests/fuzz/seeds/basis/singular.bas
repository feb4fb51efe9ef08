* singular
NAME
 XL x0 C2
 XU x5 C0
 XL x1 C4
 UL x2
ENDATA
