#include "codeinsight/codeinsighthtml.h"

#include "weblang/vmwebmltables.h"

bool TCodeInsightHtml::TagNeedsClosing(const QString &tagName)
{
    const QByteArray name = tagName.toLatin1().toLower();
    if (name.isEmpty() || tagName.size() != name.size())
        return false;
    for (int i = 0; i < vmweb::MLTagCount; ++i) {
        const TVmWebMLTag &tag = vmweb::MLTags[i];
        if (tag.name == std::string_view(name.constData(), size_t(name.size())))
            return !(tag.mask & vmweb::TagEmpty);
    }
    return false;
}
