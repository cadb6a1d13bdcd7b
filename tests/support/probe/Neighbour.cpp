// Lies in a folder that only the probe library's own search path names.
extern "C" int tarvikProbeNeighbour()
{
    return 42;
}
