#pragma once

#include "panels/fileassociation.h"

#include <QDialog>
#include <QHash>

class QCheckBox;

// "File Associations": one box per extension, checked when this program is
// the desktop's default for the extension's type. Opening only reads; Apply
// associates the checked ones and gives the unchecked ones back; Close and
// Esc write nothing.
class TfrmFileAssociation : public QDialog
{
    Q_OBJECT
public:
    TfrmFileAssociation(const QString &programPath, const QString &settingsFolder,
                        QWidget *parent = nullptr);

    QCheckBox *Box(const QString &ext) const { return m_boxes.value(ext); }
    // Shows an error that keeps the dialog open; tests catch it.
    static std::function<void(const QString &)> ShowError;

    void btnApplyClick();

private:
    TFileAssociation m_association;
    QHash<QString, QCheckBox *> m_boxes;
    bool m_syncing = false;
};
