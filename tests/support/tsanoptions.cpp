// Built into the test programs of a ThreadSanitizer build only: the checker's defaults
// for them, which TSAN_OPTIONS may still change.
//
// Qt is not built for the checker, so what its own code reads and writes is not seen,
// nor the atomics and futex locks that order it. What Qt asks of the C library through
// the checker's hooks (a free, a copy) would then be judged without that order: a string
// whose last reference another thread dropped looks freed in a race. Only the accesses of
// code built for the checker, ours, are judged; the locks Qt takes through the C library
// still count.
extern "C" const char *__tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
