/*
 * Runs a callable and returns a thrown EVelmoraError's message; exceptions of other types pass
 * through.
 */
#include "apptesthelpers.h"

#include "base/velmoraerror.h"

#include <QFile>

#include <gtest/gtest.h>

namespace apptest {

QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EVelmoraError &e) {
        return e.Message();
    }
    return {};
}

} // namespace apptest
