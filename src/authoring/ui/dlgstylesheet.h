#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The "Link to Style", "Import Rule" and "Media Rule" dialogs: a style-sheet
// file and, for the rules, the media types.
class TDlgStyleSheet : public QDialog
{
    Q_OBJECT
public:
    enum TKind { Link, ImportRule, MediaRule };
    // documentFile: the active document's file, to which a browsed style sheet's
    // address is relative (empty for a document not yet saved).
    TDlgStyleSheet(QWidget *parent, TKind kind, const QString &documentFile = {});

    // What OK writes; lineBreak is the document's.
    QString Text(bool xhtml, const QString &lineBreak) const;
    QStringList CheckedMedia() const;

    QLineEdit *edt_url = nullptr;
    QCheckBox *CheckboxFullpath = nullptr;
    QCheckBox *chk_escape = nullptr;
    // chk_all .. chk_tv, in the order of the media types.
    QList<QCheckBox *> MediaBoxes;

private:
    void browseClick();

    TKind m_kind;
    QString m_documentFile;
};
