#pragma once

#include <QString>

#include <functional>
#include <vector>

class EditorControl;
class ICodeTemplateInput;

// A template language: the highlighter an editor shows for it and the main
// window's command that opens a new document of it.
struct TCodeTemplateHLType
{
    QString Name;
    std::function<void(EditorControl *)> Highlighter;
    std::function<void()> OnNewDocument;
};
using TCodeTemplateHLTypes = std::vector<TCodeTemplateHLType>;

// A marker kind of code templates: [[name]] or [[name@argument]] in a template
// is replaced by the kind's value when the template is inserted. The class
// also keeps the registry of kinds and the table of template languages.
class TCodeTemplateType
{
public:
    virtual ~TCodeTemplateType() = default;

    // What the template editor puts between the brackets; the name by default.
    virtual QString GetMarkerText();
    // Forgets what the previous expansion remembered.
    virtual void Reset() {}
    virtual QString GetName() const = 0;
    virtual QString GetCaption() const = 0;
    virtual QString GetValue(const QString &argument) = 0;

    // The expansion of a text: the text and the caret position, a 1-based
    // character index into it.
    struct TExpansion
    {
        QString Text;
        int Caret = 1;
    };

    // The registry, filled with the five kinds on first use.
    static void RegisterType(TCodeTemplateType *kind); // the registry owns it
    static int TypeCount();
    static TCodeTemplateType *GetType(int index);
    static int IndexOfType(const TCodeTemplateType *kind);
    static void ForEachType(const std::function<void(TCodeTemplateType *)> &visit);
    // The first kind of that name, ignoring case; null when none.
    static TCodeTemplateType *FindType(const QString &name);
    // "[[" + marker text + "]]".
    static QString GetMarker(TCodeTemplateType *kind);
    static void ResetTypes();
    static TExpansion Expand(const QString &text);

    // The language table, filled by the main window at its creation.
    static void RegisterLanguage(const QString &name,
                                 std::function<void(EditorControl *)> highlighter,
                                 std::function<void()> newDocument);
    static std::function<void(EditorControl *)> FindHighlighter(const QString &name);
    static std::function<void()> FindLanguage(const QString &name);
    static TCodeTemplateHLTypes GetLanguages();
    // Empties the table when the window that filled it goes.
    static void ClearLanguages();

    // Where the query marker asks; without one every question takes its default.
    static void SetInput(ICodeTemplateInput *input);
    static ICodeTemplateInput *Input();
};
