// Built as if it were a file of a floor that draws nothing (the rules, the ground floor, the rules' tests): the build must stop at this include.
#include <QPainter>
