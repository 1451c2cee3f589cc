#pragma once

#include "projects/api/iprojectservices.h"

// A project as the other subsystems see it: its name.
struct FakeXmlProject : IXMLProjectType
{
    QString name = QStringLiteral("site");

    QString Name() const override { return name; }
};
