// Built as if it were a file of the rules floor: the build must stop at this include.
#include <QPrinter>
