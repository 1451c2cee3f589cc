#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codeexplorersnapshot.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class EditorControl;
class QComboBox;
class TEditorCodeManager;

// The PHP toolbar's "Classes" and "Functions" boxes: the classes and the functions of the
// file the code explorer shows; choosing one selects its name in the editor.
class TCodeListCombos : public QWidget
{
public:
    explicit TCodeListCombos(TEditorCodeManager &manager, QWidget *parent = nullptr);

    // Lists the parsed items of that file; an empty name empties both boxes.
    void Refill(const QString &fileName);

    QComboBox *ClassList() const { return m_classList; }
    QComboBox *FunctionList() const { return m_functionList; }

    // The editor a choice moves; nullptr when no document is open.
    std::function<EditorControl *()> ActiveEditor;

    // Changes of more rows than this list the names anew rather than row by row.
    static constexpr qsizetype ReplaceAllFrom = 256;

private:
    static void Fill(QComboBox *box, const TCodeExplorerNames &names, QStringList &shown);
    void Choose(const QStringList &names, const QList<TCodeExplorerPlace> &places, int index);

    TEditorCodeManager &m_manager;
    QComboBox *m_classList;
    QComboBox *m_functionList;
    QStringList m_classNames; // what each box lists
    QStringList m_functionNames;
    QList<TCodeExplorerPlace> m_classPlaces; // where each of them stands
    QList<TCodeExplorerPlace> m_functionPlaces;
};
