#pragma once

#include <QString>

// The input box that template markers ask through, so that a test answers it.
class ICodeTemplateInput
{
public:
    virtual ~ICodeTemplateInput() = default;
    // Shows caption, prompt and value as the box's initial text; true with the
    // typed text in value when confirmed, false when cancelled.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
};
