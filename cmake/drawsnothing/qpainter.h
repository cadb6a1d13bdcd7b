#include "drawsnothing.h"
