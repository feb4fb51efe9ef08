NAME free
ROWS
 N obj
 G a_long_row_name
 E e
COLUMNS
 x	obj 1 a_long_row_name 2
 y e 1e-20
RHS
 r e -1e100
BOUNDS
 FR b x
 BV b y
 FX b y 3
ENDATA
