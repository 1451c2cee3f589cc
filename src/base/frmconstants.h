#pragma once

#include "base/messagetexts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class TLanguageManager;

// The message-text table: every text that code shows to the user is the
// caption of one label here, read at the moment it is shown so that it follows
// the current translation (section "TfrmConstants" of a language file, keyed by
// label name). One object, created at start-up and kept for the run.
class TfrmConstants : public QObject
{
    Q_OBJECT
public:
    enum class Label {
#define VELMORA_LABEL_ENUM(name, text) name,
        VELMORA_MESSAGE_TEXTS(VELMORA_LABEL_ENUM)
#undef VELMORA_LABEL_ENUM
    };

    // Becomes the global frmConstants while it lives.
    explicit TfrmConstants(QObject *parent = nullptr);
    ~TfrmConstants() override;

#define VELMORA_LABEL_GETTER(name, text)                                                           \
    QString name() const                                                                           \
    {                                                                                              \
        return Caption(Label::name);                                                               \
    }
    VELMORA_MESSAGE_TEXTS(VELMORA_LABEL_GETTER)
#undef VELMORA_LABEL_GETTER

    QString Caption(Label label) const;
    // By label name; an empty text for a name that is no label.
    QString Caption(const QString &labelName) const;
    bool HasLabel(const QString &labelName) const;
    QStringList LabelNames() const;
    static QString BaseCaption(Label label);
    // The caption of the global table, or the built-in text while none exists.
    static QString Text(Label label);

    // Follows the manager's language from now on and takes the current one.
    void SetLanguageManager(TLanguageManager *manager);
    // A window's text in the active language (its section, a control's name as the
    // key), or fallback without a translation or language manager.
    static QString TranslateText(const QString &section, const QString &key,
                                 const QString &fallback);
    // Base captions replaced by those the manager's active language has; then
    // the global caption copies are refreshed and LanguageChanged is emitted.
    void ApplyLanguage();

signals:
    void LanguageChanged();

private:
    std::vector<QString> m_captions;
    TLanguageManager *m_manager = nullptr;
};

extern TfrmConstants *frmConstants;

// Copies of some captions for code that reads them without the table (code
// explorer, completion, new documents); refreshed at every language change.
struct TCaptionCopies
{
    QString DefaultFilename;
    QString CodeExplorerFunctionSearchResultIn;
    QString CodeExplorerDependencies;
    QString CodeExplorerFunctions;
    QString CodeExplorerVariables;
    QString CodeExplorerClasses;
    QString CodeExplorerClassConstructor;
    QString CodeExplorerClassDestructor;
    QString CodeExplorerExtends;
    QString CodeExplorerImplements;
    QString CodeExplorerInterfaces;
    QString CodeExplorerConsts;
    QString CodeExplorerDynamic;
    // lower-cased
    QString CodeExplorerFunctionLower;
    QString CodeExplorerConstsLower;
    QString CodeExplorerVariablesLower;
    QString CodeExplorerClassLower;
    QString CodeExplorerExtendsLower;
    QString CodeExplorerImplementsLower;
    // as they stand
    QString CodeExplorerDeclared;
    QString CodeExplorerAt;
    QString CodeExplorerFunctionDescription;
    QString CodeCompletionAttributes;
    QString CodeCompletionNone;
    QString CodeCompletionMethodOf;
    QString CodeCompletionClass;
    QString CodeCompletionFieldOf;
    QString CodeCompletionSmartyTag;
    QString CodeCompletionSmartyVar;
    QString CodeCompletionSmartyFunction;
    QString CodeCompletionPhpDocumentor;
    QString CodeCompletionKeyword;
    QString CodeCompletionVariable;
    QString CodeCompletionConst;
    QString CodeCompletionFunction;
    QString CodeCompletionInterface;
    QString CodeCompletionExtends;
    QString CodeCompletionAbstract;
    QString CodeCompletionFinal;
    QString CodeCompletionImplements;
};

// Written on the main thread only, when the language changes.
extern TCaptionCopies CaptionCopies;
