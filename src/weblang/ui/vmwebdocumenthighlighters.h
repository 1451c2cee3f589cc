#pragma once

#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"

#include <QString>

#include <map>
#include <memory>

// The web highlighters of the documents, one per highlighter menu item ("PHP", "HTML",
// "Intelligent highlighting", ...), made on first use and shared by every editor that
// shows that language, all on one engine.
class TVmWebDocumentHighlighters
{
public:
    // nullptr for an item that is not a web language (the stock lexers serve those).
    IEditorHighlighter *get(const QString &item);
    TVmWebEngine &engine() { return m_engine; }

private:
    struct Made
    {
        std::unique_ptr<TVmWebBase> adapter;
        std::unique_ptr<TVmWebEditorHighlighter> highlighter;
    };
    // Declared first so that it outlives the adapters registered with it.
    TVmWebEngine m_engine;
    std::map<QString, Made> m_made;
};
