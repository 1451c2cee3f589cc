#pragma once

#include "platform/ui/editorhighlighter.h"
#include "weblang/vmwebtokenizer.h"

#include <QHash>

class TVmWebAttribute;
class TVmWebBase;
class EditorControl;

// Binds a web highlighter adapter to the editor control: the editor asks through the
// IEditorHighlighter operations, the adapter answers from the shared engine. The
// adapter is not owned; several editors may share one (each scan points the engine at
// the adapter's own scan record first).
class TVmWebEditorHighlighter : public IEditorHighlighter
{
public:
    explicit TVmWebEditorHighlighter(TVmWebBase *adapter);

    TVmWebBase *adapter() const { return m_adapter; }

    int attributeCount() const override;
    QString attributeName(int index) const override;
    TEditorTextStyle attributeStyle(int index) const override;
    // The attribute as the engine made it, before any scheme was loaded.
    TEditorTextStyle defaultAttributeStyle(int index) const;
    uint32_t resetRange() const override;
    void setRange(uint32_t range) override;
    void setLine(const char *utf8, int length, int lineNumber) override;
    bool eol() const override;
    void next() override;
    int tokenStart() const override;
    int tokenLength() const override;
    int tokenAttribute() const override;
    uint32_t range() const override;
    void setEditor(QsciScintilla *editor) override;

private:
    // The styled lines above the one being scanned.
    class StyledLines : public TVmWebLines
    {
    public:
        EditorControl *editor = nullptr;
        int scanned = 0; // the line being scanned: states are stored above it
        int Count() const override;
        QByteArray Line(int index) const override;
        bool StoredRange(int index, uint32_t &range) const override;
    };
    StyledLines m_lines;
    TVmWebBase *m_adapter;
    mutable QHash<const TVmWebAttribute *, int> m_indexOf; // the engine's list is fixed
};
