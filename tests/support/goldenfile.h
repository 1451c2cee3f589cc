#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// Compares a text a test produced with a stored file, by default one under tests/fixtures
// (a relative path) or any absolute path. On a mismatch the failure message names the
// file and carries a unified diff from the stored text to the actual one. With
// VELMORA_UPDATE_GOLDEN=1 in the environment the file is rewritten with the actual text
// instead and the comparison succeeds, so a deliberate change is one run away from a
// reviewed diff in version control.
//   EXPECT_TRUE(testsupport::matchesGolden("codeinsight/parser/edge.php.expected", dump));
::testing::AssertionResult matchesGolden(const QString &path, const QByteArray &actual);
::testing::AssertionResult matchesGolden(const QString &path, const QString &actual);

// A unified diff of two texts compared line by line, with `context` unchanged lines around
// each change; empty when the texts are equal. Lines are compared with their line ends, so
// a missing final newline shows as a change ("\ No newline at end of file"). At most
// maxLines lines of hunks are given, then a note of how many were left out.
QByteArray unifiedDiff(const QByteArray &expected, const QByteArray &actual,
                       const QByteArray &expectedName, const QByteArray &actualName,
                       int context = 3, int maxLines = 400);

} // namespace testsupport
