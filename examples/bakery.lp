\ A bakery plans one morning: how many trays of each product earn the most?
Maximize
 profit: 30 bread + 45 cake + 20 rolls
Subject To
 flour: 6 bread + 3 cake + 4 rolls <= 100
 oven: 2 bread + 5 cake + rolls <= 60
 order: bread + rolls >= 8
Bounds
 rolls <= 10
End
