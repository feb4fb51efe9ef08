min
 1/3 a	- b
st
 C2: a + a -22/7 b =< 5/2
 b > -infinity
lazy constraints
 a => 1e-20
bound
 b = 2
int
 a
