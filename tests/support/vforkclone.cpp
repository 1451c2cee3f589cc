// Built into the test programs of a ThreadSanitizer build only.
//
// QProcess starts every program with clone(CLONE_VM | CLONE_VFORK): the child runs in the
// parent's memory, on the parent thread's checker state, until it executes the program.
// The checker's clone wrapper takes any clone for a fork and, in the child, resets that
// state for a process with one thread. The parent then loses what it knew of its other
// threads (every later hand-over between them is reported as a race) and dies at its next
// new thread ("starting new threads after multi-threaded fork"). Sent straight to the C
// library instead, the child runs the checker's hooks (dup3, close) on the parent's state,
// which the checker reports as races and can crash on. So here such a clone becomes a
// plain fork-like clone, which the checker's wrapper handles as the fork it expects: the
// child gets a copy of the memory, reports its failures through QProcess's pipe as it
// does anyway, and executes the program; only the parent's wait for the exec is lost.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    using TCloneFunction = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto checkedClone = reinterpret_cast<TCloneFunction>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~(CLONE_VM | CLONE_VFORK);
    return checkedClone(fn, stack, flags, arg, parentTid, tls, childTid);
}
