#pragma once

#include <QStringList>

// Parses every fixture of tests/fixtures/codeinsight/parser matching the patterns and
// compares the dump of its model with the fixture's ".expected" file.
void checkParserFixtures(const QStringList &patterns);

// The stored dump of a fixture, relative to tests/fixtures.
QString goldenPath(const QString &fixtureName);
