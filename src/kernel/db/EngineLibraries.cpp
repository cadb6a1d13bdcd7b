// The embedded engine loads the ICU library at its first connection by trying one version
// name after another (about 160 of them on this system before the one installed), and the
// dynamic loader looks for each name through the whole library path: two thirds of a first
// connection's time, and every window of the program waited for it at start-up. The
// program itself already runs on the system's ICU (Qt loads it), so an ICU library asked
// for by bare name is looked for in that library's folder only: the same file when it is
// there, and an immediate "not found" otherwise.
//
// The definition below stands in front of the C library's for every library of the process
// (the executable's symbols come first); names other than ICU's go through untouched.

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>

namespace {

using DlopenFunction = void *(*)(const char *, int);

// The folder, with its final '/', of the ICU common library loaded in this process; empty
// when none is.
std::string findLoadedIcuFolder()
{
    std::string folder;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const char *name = info->dlpi_name;
            const char *slash = name ? std::strrchr(name, '/') : nullptr;
            if (!slash || std::strncmp(slash + 1, "libicuuc.so.", 12) != 0)
                return 0;
            static_cast<std::string *>(data)->assign(name, size_t(slash - name + 1));
            return 1;
        },
        &folder);
    return folder;
}

bool isBareIcuName(const char *file)
{
    return file && std::strncmp(file, "libicu", 6) == 0 && !std::strchr(file, '/');
}

} // namespace

extern "C" void *dlopen(const char *file, int mode)
{
    static const DlopenFunction next = reinterpret_cast<DlopenFunction>(dlsym(RTLD_NEXT, "dlopen"));
    if (isBareIcuName(file)) {
        static const std::string icuFolder = findLoadedIcuFolder();
        if (!icuFolder.empty())
            return next((icuFolder + file).c_str(), mode);
    }
    return next(file, mode);
}
