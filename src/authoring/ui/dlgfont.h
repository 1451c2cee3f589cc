/*
 * Declares a dialog whose controls are collected into a TFontElement::TFields record by Fields and
 * turned into the final text by Text. Text goes through Fields on each call, so both follow the
 * present state of the controls and nothing is cached.
 */
#pragma once

#include "authoring/fontelement.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class TTarnFontListBox2000;

// The "Font" dialog: a paragraph with font styles around a text (seeded with
// the selection), phrase elements and span styles.
class Tdlg_font : public QDialog
{
    Q_OBJECT
public:
    Tdlg_font(QWidget *parent, const QString &text);

    // Dereferences almost all the controls below, so they must all have been created by the
    // constructor.
    TFontElement::TFields Fields() const;
    // What OK writes.
    QString Text() const { return TFontElement::Build(Fields()); }

    // The controls are public, so outside code can read or preset them; the Qt parent deletes
    // them, not the holder of a pointer.
    QPlainTextEdit *memo_text = nullptr;
    QLineEdit *edt_font = nullptr;
    TTarnFontListBox2000 *lb_fontlist = nullptr;
    QCheckBox *chk_preview = nullptr;
    QLineEdit *size = nullptr;
    QListWidget *lb_size = nullptr;
    QLineEdit *edt_colorvalue = nullptr;
    QCheckBox *chk_bold = nullptr, *chk_italic = nullptr, *chk_underline = nullptr;
    QCheckBox *chk_sup = nullptr, *chk_sub = nullptr;
    QCheckBox *chk_strong = nullptr, *chk_em = nullptr, *chk_sample = nullptr, *chk_def = nullptr,
              *chk_citation = nullptr, *chk_var = nullptr, *chk_kbd = nullptr, *chk_code = nullptr;
    QCheckBox *chk_smallcaps = nullptr, *chk_allcaps = nullptr, *chk_capitalize = nullptr,
              *chk_hidden = nullptr;
    QComboBox *ComboBox1 = nullptr; // position
    QComboBox *ComboBox2 = nullptr; // spacing
    // Holds a whole number, unlike the edit fields, and Fields converts it to text.
    QSpinBox *Edit1 = nullptr;      // spacing points
    QLineEdit *edt_id = nullptr, *edt_style = nullptr, *edt_class = nullptr, *edt_tab = nullptr,
              *edt_title = nullptr;
    QComboBox *cbLang = nullptr, *edt_accesskey = nullptr, *edt_dir = nullptr;
    QCheckBox *chk_escape = nullptr;

private:
    void browseColorClick();
};
