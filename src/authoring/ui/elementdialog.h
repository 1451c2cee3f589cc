#pragma once

#include "authoring/dialogfields.h"
#include "authoring/ui/elementdialogdescription.h"

#include <QDialog>

#include <functional>

class IInsertionChannel;
class QFormLayout;
class QTabWidget;

// The window of an element dialog, built from its description. OK (the default
// button) builds the text from the fields and hands it to the insertion channel
// before the window closes; Cancel and Escape insert nothing.
class TElementDialog : public QDialog
{
    Q_OBJECT
public:
    TElementDialog(const TElementDialogDescription &description, IInsertionChannel *channel,
                   QWidget *parent = nullptr);

    // What the fields hold now, by their names.
    TDialogFields Fields() const;
    // The text OK would insert.
    QString Text() const;

    // For the extra widgets of a dialog's set-up.
    QWidget *Page(int index) const;
    QFormLayout *PageLayout(int index) const;
    template <typename T> T *Field(const QString &name) const { return findChild<T *>(name); }
    // Reads extra widgets into the fields (grids, lists).
    void AddFieldReader(std::function<void(TDialogFields &)> reader);

    // The file chooser of the browse buttons (caption, filter); tests set it.
    static std::function<QString(QWidget *, const QString &, const QString &)> ChooseFile;
    static QString ChooseFileName(QWidget *parent, const QString &caption, const QString &filter);

private:
    void addField(QFormLayout *layout, const TFieldDescription &field);
    void addOutputPage();
    void insertAndClose();

    TElementDialogDescription m_description;
    IInsertionChannel *m_channel;
    QTabWidget *m_pages = nullptr;
    QList<std::function<void(TDialogFields &)>> m_readers;
};
