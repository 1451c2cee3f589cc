#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <memory>

class TCodeFormatOptions;

// The beautifier profiles file ("codeFormat" root): element bindings over one DOM
// document. Every binding holds the document, so a profile stays valid while it lives.

// One "codeFormatProfile": its name and one child element per option.
class TXMLCodeFormatProfileType
{
public:
    TXMLCodeFormatProfileType() = default;
    TXMLCodeFormatProfileType(std::shared_ptr<QDomDocument> document, QDomElement element)
        : Document(std::move(document))
        , Element(std::move(element))
    {
    }

    bool IsNull() const { return Element.isNull(); }
    QString ProfileName() const;
    void SetProfileName(const QString &name);

    // The text of an option element, by its element name. A missing element is added
    // empty, as reading it always did.
    QString OptionText(const QString &elementName) const;
    void SetOptionText(const QString &elementName, const QString &text);
    // A missing, empty or unreadable element gives fallback.
    int IntOption(const QString &elementName, int fallback) const;
    bool BoolOption(const QString &elementName, bool fallback) const;
    void SetIntOption(const QString &elementName, int value);
    void SetBoolOption(const QString &elementName, bool value);

    // All option elements from options, in declaration order.
    void WriteOptions(const TCodeFormatOptions &options);

    std::shared_ptr<QDomDocument> Document;
    QDomElement Element;
};

// The "codeFormatProfiles" collection, in the user's order.
class TXMLCodeFormatProfilesType
{
public:
    TXMLCodeFormatProfilesType(std::shared_ptr<QDomDocument> document, QDomElement element)
        : Document(std::move(document))
        , Element(std::move(element))
    {
    }

    int Count() const;
    TXMLCodeFormatProfileType Item(int index) const;
    TXMLCodeFormatProfileType Add();
    TXMLCodeFormatProfileType Insert(int index);
    void Delete(int index);
    // Moves the profile element at from so that it stands at index to, keeping every
    // child it has.
    void Move(int from, int to);

    std::shared_ptr<QDomDocument> Document;
    QDomElement Element;
};

// The root element.
class TXMLCodeFormatType
{
public:
    TXMLCodeFormatType() = default;

    bool IsNull() const { return !Document || Root.isNull(); }
    QString LastProfileName() const;
    void SetLastProfileName(const QString &name);
    // Created when missing.
    TXMLCodeFormatProfilesType CodeFormatProfiles();
    // The first profile named name, or a null binding.
    TXMLCodeFormatProfileType FindProfile(const QString &name);

    QByteArray ToXml() const;
    // Written through a save file; false with error set when it could not be written.
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;

    std::shared_ptr<QDomDocument> Document;
    QDomElement Root;
};

// Fails with ECodeError when the file cannot be read, is not well-formed or has another
// root element.
TXMLCodeFormatType LoadCodeFormat(const QString &fileName);
// The same from bytes in memory.
TXMLCodeFormatType ParseCodeFormat(const QByteArray &xml);
TXMLCodeFormatType NewCodeFormat();
// Appends a "Default" profile holding the default value of every option.
TXMLCodeFormatProfileType AddDefaultCodeFormatProfile(TXMLCodeFormatType &document);
// Writes the default value of every option into profile.
void WriteDefaultCodeFormatProfile(TXMLCodeFormatProfileType &profile);
// The element name of an option: its name with a lower-case first letter.
QString CodeFormatElementName(const char *optionName);
