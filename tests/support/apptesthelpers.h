#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include "testsupport.h"

// Small helpers shared by the tests of this folder.
namespace apptest {

using testsupport::writeFile;

// The message of the EVelmoraError that f raises; empty when it raises none.
QString errorOf(const std::function<void()> &f);

} // namespace apptest
