// The embedded engine loads the ICU library at its first connection by trying one version
// name after another (about 160 of them, each twice, before the one installed), and the
// dynamic loader looks for each name through the whole library path: most of a first
// connection's time, and every window of the program waited for it at start-up. The
// engine's configuration cannot name the version: fbintl.conf's icu_versions chooses the
// collations' ICU only, and the conversion ICU's search is fixed in the engine. The
// program itself already runs on an ICU (Qt loads it); the engine's ICU lookups are
// answered from that library's folder.
//
// The answer stands in front of the C library's dlopen for every library of the process
// (the executable's symbols come first), and so touches nothing but what it must:
//  - only a bare ICU library name asked for by one of the engine's libraries is looked at;
//    every other call reaches the C library's dlopen as it was made;
//  - the loaded ICU's own version is taken from beside it; another version is answered
//    "not found" at once (one failed open) only when the engine's search is sure to come
//    to the loaded one later, its two libraries being there; otherwise the name is
//    searched as usual.
// The C library takes the caller's library path (RUNPATH, $ORIGIN) from the return
// address of the dlopen call. A forward from a C++ function keeps that address only when
// the compiler makes it a tail jump, which no optimisation level promises; the stand-in is
// therefore a few instructions that ask FileToOpen() which file to open and then jump to
// the C library's dlopen with the caller's return address still in place.

#include "kernel/db/EngineLibraries.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The ICU this process runs on: the folder (with its final '/') of its common library and
// its version suffix ("72"); empty when none is loaded.
struct LoadedIcu {
    std::string folder;
    std::string version;
    // The engine's search comes to this version's names and finds both of its libraries
    // beside each other: any other version may be refused at once.
    bool othersRefused = false;
};

LoadedIcu findLoadedIcu()
{
    LoadedIcu icu;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const char *name = info->dlpi_name;
            const char *slash = name ? std::strrchr(name, '/') : nullptr;
            static const char prefix[] = "libicuuc.so.";
            if (!slash || std::strncmp(slash + 1, prefix, sizeof prefix - 1) != 0)
                return 0;
            auto *found = static_cast<LoadedIcu *>(data);
            found->folder.assign(name, size_t(slash - name + 1));
            const char *version = slash + sizeof prefix;
            found->version.assign(version, std::strcspn(version, "."));
            return 1;
        },
        &icu);
    if (icu.folder.empty())
        return icu;
    // The engine tries the versions 4.0 to 7.19, a two-digit version among them under its
    // plain number ("libicuuc.so.72"); a version outside is looked for as usual.
    const int number = std::atoi(icu.version.c_str());
    const bool reached = icu.version.size() == 2 && number >= 40 && number <= 79;
    icu.othersRefused = reached && access((icu.folder + "libicuuc.so." + icu.version).c_str(), R_OK) == 0
                        && access((icu.folder + "libicui18n.so." + icu.version).c_str(), R_OK) == 0;
    return icu;
}

bool isBareIcuName(const char *file)
{
    return file && std::strncmp(file, "libicu", 6) == 0 && !std::strchr(file, '/');
}

// The version suffix of an ICU library name ("72" of "libicuuc.so.72").
const char *versionOf(const char *file)
{
    const char *so = std::strstr(file, ".so.");
    return so ? so + 4 : "";
}

bool calledByEngine(const void *caller)
{
    Dl_info info;
    if (!caller || !dladdr(caller, &info) || !info.dli_fname)
        return false;
    const char *slash = std::strrchr(info.dli_fname, '/');
    const char *base = slash ? slash + 1 : info.dli_fname;
    for (const char *engine : {"libEngine", "libfbintl", "libfbclient"})
        if (std::strncmp(base, engine, std::strlen(engine)) == 0)
            return true;
    return false;
}

} // namespace

extern "C" {
// Read by the stand-in below: the C library's dlopen.
__attribute__((visibility("hidden"))) void *tarvikNextDlopen = nullptr;
}

namespace EngineLibraries {

const char *FileToOpen(const char *file, const void *caller)
{
    static void *const next = tarvikNextDlopen = dlsym(RTLD_NEXT, "dlopen");
    (void)next;
    if (!isBareIcuName(file) || !calledByEngine(caller))
        return file;
    static const LoadedIcu icu = findLoadedIcu();
    if (icu.folder.empty())
        return file;
    const bool own = icu.version == versionOf(file);
    if (!own && !icu.othersRefused)
        return file;
    if (own && access((icu.folder + file).c_str(), R_OK) != 0)
        return file;
    thread_local std::string path;
    path = icu.folder + file;
    return path.c_str();
}

} // namespace EngineLibraries

extern "C" __attribute__((visibility("hidden"))) const char *tarvikFileToOpen(const char *file, const void *caller)
{
    return EngineLibraries::FileToOpen(file, caller);
}

#if defined(__x86_64__)
// dlopen(file, mode): file = FileToOpen(file, return address); then on to the C library's
// dlopen with the stack as the caller left it.
asm(R"(
    .pushsection .text
    .globl dlopen
    .type dlopen, @function
dlopen:
    .cfi_startproc
    endbr64
    pushq %rsi
    .cfi_adjust_cfa_offset 8
    movq 8(%rsp), %rsi
    call tarvikFileToOpen
    movq %rax, %rdi
    popq %rsi
    .cfi_adjust_cfa_offset -8
    jmp *tarvikNextDlopen(%rip)
    .cfi_endproc
    .size dlopen, .-dlopen
    .popsection
)");
#endif
