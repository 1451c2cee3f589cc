#pragma once

#include "codeinsight/codeinspectortag.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class EditorControl;
class QTreeWidget;
class QTreeWidgetItem;
class TXMLHtmlAttributeValuesType;

// The "Code Inspector" dock: the attributes of the HTML start tag at the active editor's
// caret, "Events" and "Attributes", with their values. Changing a value rewrites the tag
// in the editor as one undo step. Follows the editor only while shown; the grid is
// rebuilt a moment after the last change.
class TCodeInspectorPanel : public QWidget
{
public:
    explicit TCodeInspectorPanel(QWidget *parent = nullptr);
    ~TCodeInspectorPanel() override;

    // The document window's report: its editor's text, caret or selection changed, or
    // it became active.
    void SetEditor(EditorControl *editor);
    // Fills the grid from the tag at the caret (the timer's work).
    void Rebuild();
    // A value entered for an attribute row; false when nothing was written.
    bool SetValue(const QString &name, const QString &value);
    // The row's edit button: the URL box or the colour dialog.
    void EditButtonClicked(const QString &name);
    // The values offered for an attribute, entries with "~" (dialog entries) included.
    QStringList AttributeValues(const QString &attribute) const;
    // Whether the row gets an edit button instead of a list of values.
    bool HasEditButton(const QString &attribute) const;

    EditorControl *Editor() const { return m_editor; }
    QTreeWidget *Grid() const { return m_grid; }
    const TCodeInspectorTag &Tag() const { return m_tag; }
    QTimer &ActivateTimer() { return m_activate; }

    // The attribute values of the document ("html_attr.xml"); read on first use.
    std::function<QString()> AttributeValuesFile;
    // The editor to follow when the panel shows.
    std::function<EditorControl *()> ActiveEditor;
    // Ask for a URL or a colour, starting from value; false when cancelled. Tests
    // replace the boxes.
    std::function<bool(QString &value)> AskUrl;
    std::function<bool(QString &value)> AskColour;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Follow(EditorControl *editor);
    QTreeWidgetItem *Row(const QString &name) const;

    QTreeWidget *m_grid;
    QTimer m_activate;
    QPointer<EditorControl> m_editor;
    QMetaObject::Connection m_destroyed;
    TCodeInspectorTag m_tag;
    int m_updateCount = 0;
    bool m_writeEnabled = false;
    bool m_filling = false;
    mutable std::unique_ptr<TXMLHtmlAttributeValuesType> m_values;
};
