#include "Confinement.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "translation/DecoderProtocol.h"
#include "translation/Limits.h"

namespace pellorin::decoder {

namespace {

using translation::decoder::kFileAccessRules;
using translation::decoder::kNoNewPrivileges;
using translation::decoder::kResourceLimits;
using translation::decoder::kSystemCallFilter;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;   // the sanitizers reserve terabytes of address space
#else
constexpr bool kSanitized = false;
#endif

// The address space a decode may take: the largest bitmap and the largest picture file
// mapped, and room for the libraries' code, their working memory (a decoder's tables and
// intermediate planes) and every thread's stack and malloc arena.
constexpr rlim_t kAddressSpace =
    rlim_t(translation::kMaxPixels) * 4 + rlim_t(translation::kMaxSourceBytes) + (rlim_t(4) << 30);
// Descriptors: the socket, a picture's and a bitmap's memory files, and what the libraries
// open while they load (modules, fonts, the MIME database).
constexpr rlim_t kDescriptors = 64;

bool SetLimit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    return setrlimit(resource, &limit) == 0;
}

// Read access to the folders the libraries read: their modules and data, fonts and their
// caches, the CPU count, this process's own /proc entries. Nothing may be written or run.
uint32 RestrictFileAccess()
{
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1)
        return kFileAccessRules;
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
        | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR
        | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
        | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
        | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
    if (abi >= 2)
        attributes.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        attributes.handled_access_fs |= uint64(1) << 14;   // LANDLOCK_ACCESS_FS_TRUNCATE
    const int ruleset = int(syscall(SYS_landlock_create_ruleset, &attributes, sizeof(attributes), 0));
    if (ruleset < 0)
        return kFileAccessRules;
    std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    const char* cache = getenv("XDG_CACHE_HOME");
    const std::string userCache = cache != nullptr && cache[0] == '/' ? cache : home + "/.cache";
    const std::string readable[] = {"/usr", "/etc", "/var/cache/fontconfig", "/sys/devices/system/cpu", "/proc/self",
        "/dev/null", userCache + "/fontconfig", home + "/.local/share/fonts", home + "/.fonts"};
    for (const std::string& path : readable) {
        if (path.front() != '/')
            continue;   // no HOME
        const int folder = open(path.c_str(), O_PATH | O_CLOEXEC);
        if (folder < 0)
            continue;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE;
        // A directory's rule also covers listing it; a file's may only grant file rights.
        struct stat status {};
        if (fstat(folder, &status) == 0 && S_ISDIR(status.st_mode))
            rule.allowed_access |= LANDLOCK_ACCESS_FS_READ_DIR;
        rule.parent_fd = folder;
        syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        close(folder);
    }
    const bool restricted = syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    close(ruleset);
    return restricted ? 0 : uint32(kFileAccessRules);
}

// A deny-list on top of allowing every call: the libraries (GLib, librsvg's Rust runtime,
// the codecs' thread pools) use more calls, and newer ones with each release, than an
// allow-list could follow without breaking a decode; what a decoder never needs is refused.
uint32 FilterSystemCalls()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
    if (filter == nullptr)
        return kSystemCallFilter;
    const uint32 denied = SCMP_ACT_ERRNO(EPERM);
    const int deniedCalls[] = {// running programs, and reaching other processes
        SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(ptrace), SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev),
        // the network, and sockets of any kind
        SCMP_SYS(socket), SCMP_SYS(socketpair), SCMP_SYS(connect), SCMP_SYS(bind), SCMP_SYS(listen),
        // changing files by name
        SCMP_SYS(truncate), SCMP_SYS(unlink), SCMP_SYS(unlinkat), SCMP_SYS(rename), SCMP_SYS(renameat),
        SCMP_SYS(renameat2), SCMP_SYS(mkdir), SCMP_SYS(mkdirat), SCMP_SYS(rmdir), SCMP_SYS(link), SCMP_SYS(linkat),
        SCMP_SYS(symlink), SCMP_SYS(symlinkat), SCMP_SYS(chmod), SCMP_SYS(fchmodat), SCMP_SYS(chown), SCMP_SYS(lchown),
        SCMP_SYS(fchownat), SCMP_SYS(mknod), SCMP_SYS(mknodat), SCMP_SYS(creat)};
    bool built = true;
    for (const int call : deniedCalls)
        built = built && seccomp_rule_add(filter, denied, call, 0) == 0;
    // Opening for anything but reading. openat2 hides its flags in memory a filter cannot
    // read: it is refused as unknown, and callers fall back to openat.
    const uint32 refused = SCMP_ACT_ERRNO(EACCES);
    for (const scmp_datum_t flag :
        {scmp_datum_t(O_WRONLY), scmp_datum_t(O_RDWR), scmp_datum_t(O_CREAT), scmp_datum_t(O_TRUNC)}) {
        // The flags are open's second argument and openat's third.
        const scmp_arg_cmp openFlags{1, SCMP_CMP_MASKED_EQ, flag, flag};
        const scmp_arg_cmp openatFlags{2, SCMP_CMP_MASKED_EQ, flag, flag};
        built = built && seccomp_rule_add_array(filter, refused, SCMP_SYS(open), 1, &openFlags) == 0
            && seccomp_rule_add_array(filter, refused, SCMP_SYS(openat), 1, &openatFlags) == 0;
    }
    built = built && seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), 0) == 0;
    built = built && seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    const bool loaded = built && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded ? 0 : uint32(kSystemCallFilter);
}

}   // namespace

uint32 Confine()
{
    uint32 refused = 0;
    bool limited = SetLimit(RLIMIT_CORE, 0) && SetLimit(RLIMIT_NOFILE, kDescriptors);
    if (!kSanitized)
        limited = SetLimit(RLIMIT_AS, kAddressSpace) && limited;
    if (!limited)
        refused |= kResourceLimits;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        refused |= kNoNewPrivileges;
    refused |= RestrictFileAccess();
    refused |= FilterSystemCalls();
    return refused;
}

void LimitProcessorTime(uint64 seconds)
{
    rusage used{};
    rlimit limit{};
    if (getrusage(RUSAGE_SELF, &used) != 0 || getrlimit(RLIMIT_CPU, &limit) != 0)
        return;
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? spent + seconds : std::min(limit.rlim_max, spent + seconds);
    setrlimit(RLIMIT_CPU, &limit);
}

}   // namespace pellorin::decoder
