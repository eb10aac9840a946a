#include "SpawnGuard.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sanitizer/common_interface_defs.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#if !defined(__x86_64__)
#error "the spawn guard's filter names x86-64 system calls"
#endif

namespace {

void OnForbiddenCall(int, siginfo_t* info, void*)
{
    fprintf(stderr, "translate_fuzzer: the decode tried to start a process (system call %d)\n", info->si_syscall);
    __sanitizer_print_stack_trace();
    abort();
}

constexpr sock_filter Load(uint32_t offset)
{
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset);
}

constexpr sock_filter Return(uint32_t action)
{
    return BPF_STMT(BPF_RET | BPF_K, action);
}

// Jumps to `yes` or `no`, given as instruction indices, from the instruction at `at`.
constexpr sock_filter Jump(uint16_t code, uint32_t value, uint8_t at, uint8_t yes, uint8_t no)
{
    return BPF_JUMP(BPF_JMP | code | BPF_K, value, uint8_t(yes - at - 1), uint8_t(no - at - 1));
}

constexpr uint8_t kAllow = 13;
constexpr uint8_t kTrap = 14;

// Threads and the leak checker's helper share the parent's memory (CLONE_VM); fork does
// not, and posix_spawn shares it only to exec at once (CLONE_VFORK). clone3 passes its
// flags in memory a filter cannot read: ENOSYS makes the C library fall back to clone.
const sock_filter kFilter[] = {
    /*  0 */ Load(offsetof(seccomp_data, arch)),
    /*  1 */ Jump(BPF_JEQ, AUDIT_ARCH_X86_64, 1, 2, kTrap),
    /*  2 */ Load(offsetof(seccomp_data, nr)),
    /*  3 */ Jump(BPF_JEQ, __NR_clone3, 3, 4, 5),
    /*  4 */ Return(SECCOMP_RET_ERRNO | ENOSYS),
    /*  5 */ Jump(BPF_JEQ, __NR_fork, 5, kTrap, 6),
    /*  6 */ Jump(BPF_JEQ, __NR_vfork, 6, kTrap, 7),
    /*  7 */ Jump(BPF_JEQ, __NR_execve, 7, kTrap, 8),
    /*  8 */ Jump(BPF_JEQ, __NR_execveat, 8, kTrap, 9),
    /*  9 */ Jump(BPF_JEQ, __NR_clone, 9, 10, kAllow),
    /* 10 */ Load(offsetof(seccomp_data, args[0])),   // the flags' low half
    /* 11 */ Jump(BPF_JSET, CLONE_VFORK, 11, kTrap, 12),
    /* 12 */ Jump(BPF_JSET, CLONE_VM, 12, kAllow, kTrap),
    /* 13 */ Return(SECCOMP_RET_ALLOW),
    /* 14 */ Return(SECCOMP_RET_TRAP),
};

}   // namespace

void ForbidProcessCreation()
{
    // The symbolizer is a child process that stays alive once started.
    char frame[64];
    __sanitizer_symbolize_pc(__builtin_return_address(0), "%p %F", frame, sizeof(frame));

    struct sigaction action = {};
    action.sa_sigaction = OnForbiddenCall;
    action.sa_flags = SA_SIGINFO;
    const sock_fprog program = {uint16_t(sizeof(kFilter) / sizeof(kFilter[0])), const_cast<sock_filter*>(kFilter)};
    if (sigaction(SIGSYS, &action, nullptr) != 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) != 0) {
        perror("translate_fuzzer: cannot forbid process creation");
        exit(1);
    }
}
