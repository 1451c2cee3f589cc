#pragma once

#include "authoring/api/iinsertionchannel.h"

#include <QStringList>

#include <functional>

class EditorControl;

// The insertion channel on the editor of the active document. The editor is asked
// for at every call, so the channel follows the active document.
class TInsertionChannel : public IInsertionChannel
{
public:
    using TEditorSource = std::function<EditorControl *()>;
    using TXhtmlSource = std::function<bool()>;

    TInsertionChannel(TEditorSource activeEditor, TXhtmlSource xhtmlMode);

    // Whether the active document is a Smarty template.
    void SetTemplateSource(std::function<bool()> source) { m_templateMode = std::move(source); }
    // The lines of the indentation file, loaded at start.
    void SetIndentLines(const QStringList &lines) { m_indentLines = lines; }

    bool HasDocument() const override;
    void MemoInsert(const QString &text) override;
    void MemoInsertAll(const QString &text) override;
    void WrapSelection(const QString &open, const QString &close) override;
    bool IsXhtmlMode() const override;
    bool IsTemplateMode() const override;
    QString IndentText() const override;
    QString LineBreak() const override;
    QString SelectedText() const override;

private:
    // The active editor when it takes text; none without a document or when read-only.
    EditorControl *writableEditor() const;

    TEditorSource m_activeEditor;
    TXhtmlSource m_xhtmlMode;
    std::function<bool()> m_templateMode;
    QStringList m_indentLines;
};
