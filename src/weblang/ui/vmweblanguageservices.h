#pragma once

#include "weblang/api/iweblanguageservices.h"

#include <QHash>

#include <memory>

class TVmWebBase;
class TVmWebDocumentHighlighters;

// What the main window and the documents use of the web language engine, on the
// shared document highlighters.
class TVmWebLanguageServices : public IWebLanguageServices
{
public:
    explicit TVmWebLanguageServices(TVmWebDocumentHighlighters &highlighters);

    // `adapter` is not used: the editor's own web highlighter answers. Editors
    // without one have no languages (0).
    TVmWebLanguageSet GetLanguagesAt(EditorControl *editor, IWebHighlighter *adapter,
                                     QPoint point) override;
    TVmWebLanguageSet GetLanguagesAtCaret(EditorControl *editor,
                                          IWebHighlighter *adapter) override;
    TVmWebLanguageSet UpdateActiveLanguagesAtCaret(EditorControl *editor,
                                                   IWebHighlighter *adapter) override;
    int FindMatchingTagNear(EditorControl *editor, int caretBufferPosition,
                            TTokenMatch &match) override;
    std::unique_ptr<IWebWordMarker> CreateWordMarker(EditorControl *editor) override;
    std::unique_ptr<IWebTokenizer> CreateTokenizer(EditorControl *editor, QPoint point) override;
    bool IsXhtmlMode() const override;
    bool ClosesEmptyElements() const override;
    int FindMatchingTokenNear(EditorControl *editor, QPoint point, TMatchTable table,
                              TTokenMatch &match) override;
    int FindMatchingTokenNearLater(EditorControl *editor, QPoint point, TMatchTable table,
                                   TTokenMatch &match,
                                   std::function<void(int, const TTokenMatch &)> done) override;
    QStringList GetUnclosedTagsAtCaret(EditorControl *editor, bool allPositions) override;
    QString GetIdentifierAtCaret(EditorControl *editor) override;
    bool ClosingAllowedAt(EditorControl *editor, QPoint point) override;
    bool TagEndedAt(EditorControl *editor, QPoint point, QString &name, bool &known,
                    bool &empty) override;
    QString AttributeNameAt(EditorControl *editor, QPoint point) override;
    bool MarkupOptionsOf(EditorControl *editor, int &dialect, int &cssVersion,
                         bool &xmlMode) override;
    QString HighlighterNameOf(EditorControl *editor) override;
    IEditorHighlighter *HighlighterOf(const QString &item) override;
    bool GetCommentRange(EditorControl *editor, QPoint point, QPoint &start, QPoint &end) override;

    // The web adapter behind an editor's highlighter, or nullptr.
    static TVmWebBase *AdapterOf(EditorControl *editor);

    // How much text a painting search reads at once (bytes).
    qsizetype MatchStepBytes = 256 * 1024;

private:
    struct TPendingMatch;

    TVmWebDocumentHighlighters &m_highlighters;
    // The painting search each editor still runs.
    QHash<EditorControl *, std::shared_ptr<TPendingMatch>> m_pending;
};
