/*
 * Keeps the table of user-visible texts in step with the active language and answers lookups by
 * label or by name. One macro list expands into both the label enum and the built-in texts, so a
 * label's numeric value is also its index into kLabels and m_captions. A language change runs
 * ApplyLanguage, which rewrites the captions, then the global copies, and then notifies listeners.
 * Static callers reach the live table through the global pointer and get a built-in or supplied
 * text without it.
 */
#include "base/frmconstants.h"

#include "base/languagemanager.h"

#include <QHash>

TfrmConstants *frmConstants = nullptr;
// Holds empty strings until a TfrmConstants has been constructed, whereas TfrmConstants::Text can
// already answer with built-in texts.
TCaptionCopies CaptionCopies;

namespace {
struct LabelInfo
{
    const char *name;
    const char *text;
};

// The macro turns the enumerator's spelling into the lookup name and the translation key, so
// renaming a label cuts it off from its existing translations.
constexpr LabelInfo kLabels[] = {
#define VELMORA_LABEL_INFO(name, text) {#name, text},
    VELMORA_MESSAGE_TEXTS(VELMORA_LABEL_INFO)
#undef VELMORA_LABEL_INFO
};
constexpr size_t kLabelCount = sizeof(kLabels) / sizeof(kLabels[0]);

const QHash<QString, size_t> &indexByName()
{
    // Built on first use and then shared; names cannot repeat, since the same list also forms an
    // enum.
    static const QHash<QString, size_t> index = [] {
        QHash<QString, size_t> h;
        for (size_t i = 0; i < kLabelCount; ++i)
            h.insert(QString::fromLatin1(kLabels[i].name), i);
        return h;
    }();
    return index;
}

const QString kSection = QStringLiteral("TfrmConstants");
} // namespace

TfrmConstants::TfrmConstants(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("frmConstants"));
    // The vector must reach its full size before ApplyLanguage, which assigns by index and does
    // not grow it.
    m_captions.reserve(kLabelCount);
    for (const LabelInfo &info : kLabels)
        m_captions.push_back(QString::fromUtf8(info.text));
    frmConstants = this;
    // No manager is set yet, so this run yields the built-in texts and fills CaptionCopies.
    ApplyLanguage();
}

TfrmConstants::~TfrmConstants()
{
    // A table constructed later may have taken over the pointer, so only the current holder clears
    // it.
    if (frmConstants == this)
        frmConstants = nullptr;
}

QString TfrmConstants::Caption(Label label) const
{
    // The index is not range-checked; the value has to be a real enumerator.
    return m_captions[size_t(label)];
}

QString TfrmConstants::Caption(const QString &labelName) const
{
    const auto it = indexByName().constFind(labelName);
    return it == indexByName().constEnd() ? QString() : m_captions[*it];
}

bool TfrmConstants::HasLabel(const QString &labelName) const
{
    return indexByName().contains(labelName);
}

QStringList TfrmConstants::LabelNames() const
{
    QStringList names;
    for (const LabelInfo &info : kLabels)
        names << QString::fromLatin1(info.name);
    return names;
}

QString TfrmConstants::BaseCaption(Label label)
{
    return QString::fromUtf8(kLabels[size_t(label)].text);
}

QString TfrmConstants::Text(Label label)
{
    return frmConstants ? frmConstants->Caption(label) : BaseCaption(label);
}

void TfrmConstants::SetLanguageManager(TLanguageManager *manager)
{
    // Disconnecting first also covers the same manager being passed again; a second connection
    // would run ApplyLanguage twice per change.
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    if (m_manager)
        connect(m_manager, &TLanguageManager::LanguageChanged, this, &TfrmConstants::ApplyLanguage);
    // With a null manager this returns the table to the built-in texts.
    ApplyLanguage();
}

QString TfrmConstants::TranslateText(const QString &section, const QString &key,
                                     const QString &fallback)
{
    if (!frmConstants || !frmConstants->m_manager)
        return fallback;
    return frmConstants->m_manager->Translate(section, key, fallback);
}

void TfrmConstants::ApplyLanguage()
{
    for (size_t i = 0; i < kLabelCount; ++i) {
        // Starting from the built-in text, not the current caption, keeps the previous language's
        // wording from serving as the fallback.
        const QString base = QString::fromUtf8(kLabels[i].text);
        m_captions[i] =
            m_manager ? m_manager->Translate(kSection, QString::fromLatin1(kLabels[i].name), base)
                      : base;
    }

    // The copies come after the loop because the getters read m_captions.
    TCaptionCopies &c = CaptionCopies;
    c.DefaultFilename = lblDefaultFilename();
    c.CodeExplorerFunctionSearchResultIn = lblCodeExplorerFunctionSearchResultIn();
    c.CodeExplorerDependencies = lblCodeExplorerDependencies();
    c.CodeExplorerFunctions = lblCodeExplorerFunctions();
    c.CodeExplorerVariables = lblCodeExplorerVariables();
    c.CodeExplorerClasses = lblCodeExplorerClasses();
    c.CodeExplorerClassConstructor = lblCodeExplorerClassConstructor();
    c.CodeExplorerClassDestructor = lblCodeExplorerClassDestructor();
    c.CodeExplorerExtends = lblCodeExplorerExtends();
    c.CodeExplorerImplements = lblCodeExplorerImplements();
    c.CodeExplorerInterfaces = lblCodeExplorerInterfaces();
    c.CodeExplorerConsts = lblCodeExplorerConsts();
    c.CodeExplorerDynamic = lblCodeExplorerDynamic();
    // The lower-cased function and class copies come from the singular labels, not from those
    // behind CodeExplorerFunctions and CodeExplorerClasses.
    c.CodeExplorerFunctionLower = lblCodeExplorerFunction().toLower();
    c.CodeExplorerConstsLower = lblCodeExplorerConsts().toLower();
    c.CodeExplorerVariablesLower = lblCodeExplorerVariables().toLower();
    c.CodeExplorerClassLower = lblCodeExplorerClass().toLower();
    c.CodeExplorerExtendsLower = lblCodeExplorerExtends().toLower();
    c.CodeExplorerImplementsLower = lblCodeExplorerImplements().toLower();
    c.CodeExplorerDeclared = lblCodeExplorerDeclared();
    c.CodeExplorerAt = lblCodeExplorerAt();
    c.CodeExplorerFunctionDescription = lblCodeExplorerFunctionDescription();
    c.CodeCompletionAttributes = lblCodeCompletionAttributes();
    c.CodeCompletionNone = lblCodeCompletionNone();
    c.CodeCompletionMethodOf = lblCodeCompletionMethodOf();
    c.CodeCompletionClass = lblCodeCompletionClass();
    c.CodeCompletionFieldOf = lblCodeCompletionFieldOf();
    c.CodeCompletionSmartyTag = lblCodeCompletionSmartyTag();
    c.CodeCompletionSmartyVar = lblCodeCompletionSmartyVar();
    c.CodeCompletionSmartyFunction = lblCodeCompletionSmartyFunction();
    c.CodeCompletionPhpDocumentor = lblCodeCompletionPhpDocumentor();
    c.CodeCompletionKeyword = lblCodeCompletionKeyword();
    c.CodeCompletionVariable = lblCodeCompletionVariable();
    c.CodeCompletionConst = lblCodeCompletionConst();
    c.CodeCompletionFunction = lblCodeCompletionFunction();
    c.CodeCompletionInterface = lblCodeCompletionInterface();
    c.CodeCompletionExtends = lblCodeCompletionExtends();
    c.CodeCompletionAbstract = lblCodeCompletionAbstract();
    c.CodeCompletionFinal = lblCodeCompletionFinal();
    c.CodeCompletionImplements = lblCodeCompletionImplements();
    // Emitted last so that directly connected listeners find both the table and the copies
    // updated.
    emit LanguageChanged();
}
