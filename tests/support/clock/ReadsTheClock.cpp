// Built with the compilation settings of the station's rules: the build must stop at this include.
#include "kernel/Clock.h"
