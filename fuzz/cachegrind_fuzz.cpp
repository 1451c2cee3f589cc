// Profiles from the debugger engine's profiler, plain or gzip: any input is read or
// refused, and what is read holds together (call ends name real functions, costs
// have one value per event, a function's calls add up over its callers).

#include "fuzzsupport.h"

#include "debugger/cachegrindprofile.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCachegrindProfile profile;
    QString error;
    if (!profile.Parse(fuzz::bytes(data, size), &error)) {
        fuzz::check(!error.isEmpty(), "cachegrind", "a refusal without a reason");
        return 0;
    }
    const int count = int(profile.Functions.size());
    const size_t events = size_t(profile.Events.size());
    for (const TCachegrindProfile::TFunction &f : profile.Functions) {
        fuzz::check(f.Self.size() == events && f.Inclusive.size() == events, "cachegrind",
                    "costs without one value per event: " + f.Name);
        qint64 fromCallers = 0;
        bool saturated = false;
        for (const TCachegrindProfile::TCall &c : f.Callers) {
            fuzz::check(c.Function >= 0 && c.Function < count, "cachegrind",
                        "a caller out of range");
            fuzz::check(c.Cost.size() == events, "cachegrind", "a call's costs per event");
            saturated = saturated || __builtin_add_overflow(fromCallers, c.Count, &fromCallers);
        }
        for (const TCachegrindProfile::TCall &c : f.Callees)
            fuzz::check(c.Function >= 0 && c.Function < count, "cachegrind",
                        "a callee out of range");
        // Sums saturate on damaged counts; only exact ones must agree.
        fuzz::check(saturated || f.Calls == std::numeric_limits<qint64>::max() ||
                        fromCallers == f.Calls,
                    "cachegrind", "calls that do not add up: " + f.Name);
    }
    return 0;
}
