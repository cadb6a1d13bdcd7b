// A library that opens its neighbour by bare name, found through its own RUNPATH only: the
// C library takes that path from the library that calls dlopen.
#include <dlfcn.h>

extern "C" void *tarvikProbeOpenNeighbour()
{
    return dlopen("libtarvik_probe_neighbour.so", RTLD_NOW);
}
