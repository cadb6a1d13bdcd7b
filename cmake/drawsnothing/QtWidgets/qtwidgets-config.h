#include "../drawsnothing.h"
