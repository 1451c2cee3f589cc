// What a test program without windows includes.
#include "core.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
