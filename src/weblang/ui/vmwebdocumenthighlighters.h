#pragma once

#include "weblang/api/iwebhighlighters.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

// The web highlighters of the documents, one per highlighter menu item ("PHP", "HTML",
// "Intelligent highlighting", ...), made on first use and shared by every editor that
// shows that language, all on one engine.
class TVmWebDocumentHighlighters : public IWebHighlighters
{
public:
    // The engine starts in the documents' colours, which are also its defaults.
    TVmWebDocumentHighlighters();
    // nullptr for an item that is not a web language (the stock lexers serve those).
    IEditorHighlighter *get(const QString &item) override;
    // The engine's attributes are shared by every highlighter: a scheme sets them
    // for all of them.
    bool LoadScheme(const QString &item, const THighlighterScheme &scheme) override;
    THighlighterScheme FirstRunScheme(const QString &item) override;
    void SetIntelligentOptions(const TIntelligentOptions &options) override;
    void SetEngineOptions(const TWebEngineOptions &options) override;
    std::optional<TWebEngineOptions> EngineOptions() const override { return m_engineOptions; }
    TVmWebEngine &engine() { return m_engine; }
    // The adapter of an item, made when needed; nullptr for a non-web item.
    TVmWebBase *adapter(const QString &item);

private:
    struct Made
    {
        std::unique_ptr<TVmWebBase> adapter;
        std::unique_ptr<TVmWebEditorHighlighter> highlighter;
    };
    void applyEngineOptions(const QString &item, TVmWebBase *adapter) const;

    std::optional<TWebEngineOptions> m_engineOptions;
    // Declared first so that it outlives the adapters registered with it.
    TVmWebEngine m_engine;
    std::map<QString, Made> m_made;
};
