/*
 * Describes the element dialogs as data. Each dialog's function fills a description with pages of
 * named fields and options, and attaches a Build function that passes the collected fields to
 * ElementDialogText. Where plain fields are not enough, it also attaches a Setup function, which
 * TElementDialog runs once the pages exist, to add browse buttons, grids and lists. The field
 * names hold this together: Setup looks widgets up by them and the values reach the text builders
 * under them, so a renamed field must be renamed wherever it is read.
 */
#include "authoring/ui/elementdialogdescriptions.h"

#include "authoring/ui/dropdownitemdialog.h"
#include "authoring/ui/elementdialog.h"
#include "authoring/ui/numberedit.h"
#include "base/imagesize.h"
#include "platform/ui/listviewrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace ElementDialogDescriptions {

namespace {
using K = TFieldDescription::TKind;
using ElementDialogText::TFormControl;

// Qt's file dialog splits this at the double semicolons into separate choices and starts with the
// first, so the entry that takes in all the picture kinds stays in front.
const QString kPictureFilter =
    QStringLiteral("Graphic Images (*.gif *.jpg *.jpeg *.png *.bmp);;CompuServe GIF Image (*.gif);;"
                   "JPEG Image File (*.jpg *.jpeg);;PNG Image (*.png);;Bitmap Image File (*.bmp);;"
                   "All Files (*)");
// The dialogs append paths that have no leading slash, so the one at the end here must stay.
const QString kHelpBase = QStringLiteral("https://www.w3.org/TR/html401/");

// The field helpers fill the struct by position: name, caption, kind, initial text, list entries,
// maximum. A member added or moved in TFieldDescription must be followed in each of them. Names
// and captions are read as Latin-1.
TFieldDescription edit(const char *name, const char *caption, const QString &initial = {})
{
    return {QLatin1String(name), QLatin1String(caption), K::Edit, initial, {}, 0};
}
// The initial value is text, as the field may also be empty; max is the top of the arrows' range,
// not a length.
TFieldDescription number(const char *name, const char *caption, const char *initial, int max)
{
    return {
        QLatin1String(name), QLatin1String(caption), K::Number, QLatin1String(initial), {}, max};
}
// Lists are editable unless the last argument says otherwise. The initial text need not be an
// entry: an editable list shows it as typed, and a fixed one then opens with nothing chosen.
TFieldDescription list(const char *name, const char *caption, const QStringList &items,
                       const QString &initial = {}, bool editable = true)
{
    return {QLatin1String(name),
            QLatin1String(caption),
            editable ? K::EditableList : K::List,
            initial,
            items,
            0};
}
// The checked state travels in the initial text, as "1" or empty, which is the form addField
// compares with.
TFieldDescription check(const char *name, const char *caption, bool on = false)
{
    return {QLatin1String(name),
            QLatin1String(caption),
            K::Check,
            on ? QStringLiteral("1") : QString(),
            {},
            0};
}
// All radio buttons on a page exclude each other, so a page can hold only one group, and just one
// of its buttons should be passed as on.
TFieldDescription radio(const char *name, const char *caption, bool on = false)
{
    return {QLatin1String(name),
            QLatin1String(caption),
            K::Radio,
            on ? QStringLiteral("1") : QString(),
            {},
            0};
}

// The advanced page of the form controls.
TPageDescription formAdvancedPage()
{
    // Shared by the form, its controls and the drop-down list. Values are kept by field name over
    // the whole dialog, so the general page beside this one must not reuse these names.
    return {QStringLiteral(" Advanced "),
            {edit("edt_style", "Style:"), edit("edt_class", "Class: "), edit("edt_title", "Title:"),
             edit("edt_id", "Id:"), edit("edt_tab", "Tab index:"),
             list("edt_accesskey", "Accesskey:", AccessKeys())}};
}

// A browse button beside a field; pick gets the chosen file.
void addBrowse(TElementDialog &d, int page, const QString &caption, const QString &filter,
               std::function<void(const QString &)> pick)
{
    // The button belongs to the page given by index, which must be one of the described pages:
    // PageLayout gives null for any other, and it is used below unchecked.
    auto *button = new QPushButton(QStringLiteral("Browse..."), d.Page(page));
    button->setObjectName(QStringLiteral("btn_browse"));
    // Enter stays with OK.
    button->setAutoDefault(false);
    // The empty label puts the button in the column of the fields, below the rows already there.
    d.PageLayout(page)->addRow(QString(), button);
    // The dialog is the context object of the connection, so the captured reference to it is not
    // used after the dialog is gone. The other captures are copies, as this function has returned
    // long before the click.
    QObject::connect(button, &QPushButton::clicked, &d, [&d, caption, filter, pick] {
        const QString file = TElementDialog::ChooseFileName(&d, caption, filter);
        // A cancelled choice gives an empty name, and then pick is not called and the fields stay
        // as they are.
        if (!file.isEmpty())
            pick(file);
    });
}

// A browse button that writes the chosen file's address into the address field: a URL
// relative to the document, or the file's own with the full-path box checked. also, when
// given, runs first (a picture's size).
void addAddressBrowse(TElementDialog &d, const QString &caption, const QString &filter,
                      const char *addressField, const char *fullPathBox,
                      TDocumentFileSource documentFile,
                      std::function<void(const QString &)> also = {})
{
    // The lambda keeps only the two pointers to the field names, not their characters, so callers
    // must pass string literals or other text that outlives the dialog. The button goes on page 0,
    // though the fields are looked up in the whole window.
    addBrowse(d, 0, caption, filter,
              [&d, addressField, fullPathBox, documentFile, also](const QString &file) {
                  if (also)
                      also(file);
                  // Field returns null for an unknown name and the result is used unchecked, so
                  // both names must match the page exactly: the box is "chk_fullpath" in some
                  // dialogs and "CheckboxFullpath" in others.
                  const bool full = d.Field<QCheckBox>(QLatin1String(fullPathBox))->isChecked();
                  // The document's file is asked for at each pick rather than when the dialog is
                  // built, so a document saved in between is taken into account. Without a source
                  // the address is made with an empty document name.
                  d.Field<QLineEdit>(QLatin1String(addressField))
                      ->setText(ElementDialogText::FileAddress(
                          file, documentFile ? documentFile() : QString(), full));
              });
}

// A grid of editable cells whose size follows the arrows of the rows (and columns)
// fields, never fewer than one; typing a number alone resizes nothing.
QTableWidget *addGrid(TElementDialog &d, int page, const QString &name, const QString &rows,
                      const QString &cols)
{
    // The grid starts with one cell whatever the number fields say, so those fields should start
    // at "1" as well, as they do in the table and list dialogs.
    auto *grid = new QTableWidget(1, 1, d.Page(page));
    grid->setObjectName(name);
    // An empty cols name means a grid of one fixed column, which needs no column header.
    grid->horizontalHeader()->setVisible(!cols.isEmpty());
    grid->setTabKeyNavigation(true);
    d.PageLayout(page)->addRow(grid);
    // A name that finds no number field leaves the row count fixed. Stepping down discards the
    // rows cut off with their text: from 3 to 2 and back to 3 gives an empty third row. Stepping
    // to 0 still leaves one row.
    if (auto *number = d.Field<TNumberEdit>(rows))
        QObject::connect(number, &TNumberEdit::Stepped, grid,
                         [grid](int n) { grid->setRowCount(qMax(1, n)); });
    if (!cols.isEmpty())
        if (auto *number = d.Field<TNumberEdit>(cols))
            QObject::connect(number, &TNumberEdit::Stepped, grid,
                             [grid](int n) { grid->setColumnCount(qMax(1, n)); });
    // Fields does not read table widgets, so the grid brings its own reader. It clears the old
    // content first, so there can be only one such grid in a dialog.
    d.AddFieldReader([grid](TDialogFields &f) {
        f.Grid.clear();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c) {
                // A cell that was not filled in has no item and is read as an empty text, so every
                // row has the same length: a grid of 2 rows and 3 columns gives two lists of three
                // texts, however few cells were typed in.
                const QTableWidgetItem *item = grid->item(r, c);
                row << (item ? item->text() : QString());
            }
            f.Grid << row;
        }
    });
    return grid;
}
} // namespace

// The entries are one blank, 25 letters without w, six accented or special letters and the digits
// 1 to 9, 41 in all. The blank comes first so that a key once picked can be taken back. The lists
// that use this are editable, so a key left out here can still be typed.
QStringList AccessKeys()
{
    QStringList keys{QString()};
    for (char c = 'a'; c <= 'z'; ++c)
        if (c != 'w')
            keys << QString(QLatin1Char(c));
    // These are not ASCII, so the compiler must read this file in the encoding it is saved in, or
    // the entries come out wrong.
    keys << QStringLiteral("æ") << QStringLiteral("ø") << QStringLiteral("å") << QStringLiteral("ä")
         << QStringLiteral("ü") << QStringLiteral("ö");
    for (char c = '1'; c <= '9'; ++c)
        keys << QString(QLatin1Char(c));
    return keys;
}

// The comma at the start is deliberate: split keeps empty parts, so ",ab,aa" gives a blank entry,
// then "ab" and "aa".
QStringList LanguageCodes()
{
    // The adjacent literals join into one string before the split. Each line but the last must
    // therefore end with a comma, or its last code would run into the first one of the next line.
    return QStringLiteral(
               ",ab,aa,af,sq,am,ar,hy,as,ay,az,ba,eu,bn,dz,bh,bi,br,bg,my,be,km,ca,zh,co,hr,cs,"
               "da,nl,en,eo,et,fo,fa,fj,fi,fr,fy,gl,gd,gv,ka,de,el,kl,gn,gu,ha,he,hi,hu,is,id,"
               "in,ia,ie,iu,ik,ga,it,ja,jv,kn,ks,kk,rw,ky,rn,ko,ku,lo,la,lv,li,ln,lt,mk,mg,ms,"
               "ml,mt,mi,mr,mo,mn,na,ne,no,oc,or,om,ps,pl,pt,pa,qu,rm,ro,ru,sm,sg,sa,sr,sh,st,"
               "tn,sn,sd,si,ss,sk,sl,so,es,su,sw,sv,tl,tg,ta,tt,te,th,bo,ti,to,ts,tr,tk,tw,ug,"
               "uk,ur,uz,vi,vo,cy,wo,xh,yi,ji,yo")
        .split(u',');
}

// Built like the language codes, with a blank first entry and a comma needed at each line's end.
// It serves both the hyperlink's type and the file control's accept list, so a change here shows
// in both.
QStringList MediaTypes()
{
    return QStringLiteral(
               ",application/acad,application/arj,application/astound,application/clariscad,"
               "application/drafting,application/dxf,application/i-deas,application/iges,"
               "application/java-archive,application/mac-binhex40,application/msaccess,"
               "application/msexcel,application/mspowerpoint,application/msproject,"
               "application/msword,application/mswrite,application/octet-stream,"
               "application/oda,application/pdf,application/postscript,application/pro_eng,"
               "application/rtf,application/set,application/sla,application/solids,"
               "application/STEP,application/vda,application/x-bcpio,application/x-cpio,"
               "application/x-csh,application/x-director,application/x-dvi,application/x-dwf,"
               "application/x-gtar,application/x-gzip,application/x-hdf,"
               "application/x-javascript,application/x-latex,application/x-macbinary,"
               "application/x-midi,application/x-mif,application/x-netcdf,application/x-sh,"
               "application/x-shar,application/x-shockwave-flash,application/x-stuffit,"
               "application/x-sv4cpio,application/x-sv4crc,application/x-tar,"
               "application/x-tcl,application/x-tex,application/x-texinfo,application/x-troff,"
               "application/x-troff-man,application/x-troff-me,application/x-troff-ms,"
               "application/x-ustar,application/x-wais-source,application/x-winhelp,"
               "application/zip,audio/basic,audio/midi,audio/x-aiff,audio/x-mpeg,"
               "audio/x-pn-realaudio,audio/x-pn-realaudio-plugin,audio/x-voice,audio/x-wav,"
               "image/bmp,image/gif,image/ief,image/jpeg,image/pict,image/png,image/tiff,"
               "image/x-cmu-raster,image/x-portable-anymap,image/x-portable-bitmap,"
               "image/x-portable-graymap,image/x-portable-pixmap,image/x-rgb,image/x-xbitmap,"
               "image/x-xpixmap,image/x-xwindowdump,multipart/x-gzip,multipart/x-zip,text/html,"
               "text/plain,text/richtext,text/tab-separated-values,text/x-setext,text/x-sgml,"
               "video/mpeg,video/msvideo,video/quicktime,video/vdo,video/vivo,"
               "video/x-sgi-movie,x-conference/x-cooltalk,x-world/x-svr,x-world/x-vrml,"
               "x-world/x-vrt")
        .split(u',');
}

// Address prefix and address are separate fields; the browse button writes only to the address and
// leaves the prefix as chosen.
TElementDialogDescription Hyperlink(TDocumentFileSource documentFile)
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_hyperlink");
    s.Caption = QStringLiteral("Hyperlink");
    // The browse button is put on page 0, so the general page has to stay first. The editable
    // lists have no initial text and open blank, even where the first entry is not blank, as with
    // "_self".
    s.Pages = {
        {QStringLiteral(" General "),
         {list("cb_url", "Prefix:",
               {QString(), QStringLiteral("http://"), QStringLiteral("file://"),
                QStringLiteral("ftp://"), QStringLiteral("gopher://"), QStringLiteral("https://"),
                QStringLiteral("news:"), QStringLiteral("telnet:"), QStringLiteral("wais:"),
                QStringLiteral("mailto:")}),
          edit("edt_url", "URL:"), check("chk_fullpath", "Full path"),
          edit("edt_description", "Text to display:"),
          list("cb_target", "Target:",
               {QStringLiteral("_self"), QStringLiteral("_top"), QStringLiteral("_blank"),
                QStringLiteral("_parent")}),
          edit("edt_screentip", "Screen&Tip:")}},
        {QStringLiteral(" Advanced"),
         {list("cbType", "Type:", MediaTypes()), list("cbLang", "Language:", LanguageCodes()),
          edit("edt_id", "Id:"), edit("edt_style", "Style:"), edit("edt_class", "Class: "),
          list("edt_accesskey", "Accesskey:", AccessKeys()), edit("edt_tab", "Tab index:")}},
    };
    s.EscapeOption = true;
    s.OutputPage = true;
    s.HelpUrl = kHelpBase + QStringLiteral("struct/links.html#h-12.2");
    s.Build = [](const TDialogFields &f, bool) { return ElementDialogText::Hyperlink(f); };
    // The document source is copied into the function, as Setup runs only when a window is made
    // from the description, after this call has returned.
    s.Setup = [documentFile](TElementDialog &d) {
        addAddressBrowse(d, QStringLiteral("Open"), QStringLiteral("All Files (*)"), "edt_url",
                         "chk_fullpath", documentFile);
    };
    return s;
}

// Sizes start at "0", and picking a picture overwrites both size fields as well as the address.
TElementDialogDescription Image(TDocumentFileSource documentFile)
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_picture");
    s.Caption = QStringLiteral("Image");
    s.Pages = {
        {QStringLiteral(" General "),
         {edit("edt_url", "Picture"), check("CheckboxFullpath", " Full path"),
          edit("edt_alternativetext", "Alternative text:"),
          number("edt_width", "Width:", "0", 10000), number("edt_height", "Height:", "0", 10000)}},
        {QStringLiteral(" Advanced "),
         {edit("edt_style", "Style:"), edit("edt_class", "Class:"), edit("edt_id", "Id:"),
          list("edt_accesskey", "Accesskey:", AccessKeys()), edit("edt_tab", "Tab index:")}},
    };
    s.EscapeOption = true;
    s.OutputPage = true;
    s.HelpUrl = kHelpBase + QStringLiteral("struct/objects.html#h-13.2");
    s.Build = [](const TDialogFields &f, bool xhtml) { return ElementDialogText::Image(f, xhtml); };
    s.Setup = [documentFile](TElementDialog &d) {
        // The size callback runs before the address is written. It may hold a reference to the
        // dialog because it is called only from the dialog's own browse button.
        addAddressBrowse(d, QStringLiteral("Open Picture"), kPictureFilter, "edt_url",
                         "CheckboxFullpath", documentFile, [&d](const QString &file) {
                             int width = 0;
                             int height = 0;
                             const bool loaded = GetImageSize(file, width, height);
                             // A picture that does not load writes no size at all.
                             d.Field<TNumberEdit>(QStringLiteral("edt_width"))
                                 ->setText(loaded ? QString::number(width) : QString());
                             d.Field<TNumberEdit>(QStringLiteral("edt_height"))
                                 ->setText(loaded ? QString::number(height) : QString());
                         });
    };
    return s;
}

// The number fields and the cell grid together form the table: the arrows change the grid's size,
// and the grid's reader delivers the cells in TDialogFields::Grid, one list for each row.
TElementDialogDescription Table()
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_table");
    s.Caption = QStringLiteral("Table Editor");
    s.Pages = {
        {QStringLiteral(" General "),
         {number("edt_rows", "Rows:", "1", 100), number("edt_cols", "Cols:", "1", 100)}},
        {QStringLiteral(" Advanced "),
         {edit("edt_summary", "Summary:"), edit("edt_style", "Style:"), edit("edt_class", "Class:"),
          edit("edt_id", "Id:"), list("edt_accesskey", "Accesskey:", AccessKeys()),
          edit("edt_tab", "Tab index:"), edit("edt_title", "Title:")}},
    };
    s.EscapeOption = true;
    s.OutputPage = true;
    s.HelpUrl = kHelpBase + QStringLiteral("struct/tables.html#h-11.2.1");
    s.Build = [](const TDialogFields &f, bool) { return ElementDialogText::Table(f); };
    s.Setup = [](TElementDialog &d) {
        // The two names must be those of the number fields on the first page; they are looked up
        // once, while the window is being set up.
        addGrid(d, 0, QStringLiteral("TableGrid"), QStringLiteral("edt_rows"),
                QStringLiteral("edt_cols"))
            ->setAccessibleName(QStringLiteral("Cells"));
    };
    return s;
}

// Uses the same grid as the table, but with one column, so each item arrives as a row holding a
// single text.
TElementDialogDescription List()
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_list");
    s.Caption = QStringLiteral("Bullets and Numbering");
    s.Pages = {
        {QStringLiteral(" General "),
         {list("cbType", "Type:", {QStringLiteral("Bullets"), QStringLiteral("Numbers")},
               QStringLiteral("Bullets"), false),
          number("edtItems", "Items:", "1", 1000), number("edtPosition", "Position:", "1", 1000)}},
        {QStringLiteral(" Advanced "),
         {edit("edt_style", "Style:"), edit("edt_class", "Class:"), edit("edt_id", "Id:"),
          edit("edt_tab", "Tab index:"), list("edt_accesskey", "Accesskey:", AccessKeys())}},
    };
    s.EscapeOption = true;
    s.OutputPage = true;
    s.HelpUrl = kHelpBase + QStringLiteral("struct/lists.html#h-10.2");
    s.Build = [](const TDialogFields &f, bool) { return ElementDialogText::List(f); };
    s.Setup = [](TElementDialog &d) {
        // The empty last name asks for that single column without a header.
        addGrid(d, 0, QStringLiteral("StringGrid1"), QStringLiteral("edtItems"), QString())
            ->setAccessibleName(QStringLiteral("Items"));
        // The start number is a numbered list's only.
        auto *type = d.Field<QComboBox>(QStringLiteral("cbType"));
        auto *position = d.Field<TNumberEdit>(QStringLiteral("edtPosition"));
        // The comparison is with the entry's visible text, so renaming "Numbers" in the list above
        // means changing it here too. A disabled position field is still read, so its number
        // reaches the text builder for bullets as well.
        const auto follow = [type, position] {
            position->setEnabled(type->currentText() == QLatin1String("Numbers"));
        };
        QObject::connect(type, &QComboBox::currentIndexChanged, &d, follow);
        // The list's starting entry was chosen before the connection was made, so the first state
        // has to be set by hand: "Bullets" leaves the position disabled.
        follow();
    };
    return s;
}

TElementDialogDescription Form()
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_form_form");
    s.Caption = QStringLiteral("Form");
    // The method is a fixed list whose initial text is not an entry, so it opens with nothing
    // chosen and reads as an empty text until the user picks one. The encoding is editable and
    // opens with "text/plain", the last of its entries.
    s.Pages = {
        {QStringLiteral(" General"),
         {edit("edt_action", "Action URL:"),
          list("cb_method", "Method:",
               {QStringLiteral("get"), QStringLiteral("post"), QStringLiteral("put"),
                QStringLiteral("delete")},
               QString(), false),
          list("cb_target", "Target:",
               {QStringLiteral("_blank"), QStringLiteral("_self"), QStringLiteral("_parent"),
                QStringLiteral("_top")}),
          list("cb_type", "Encoding:",
               {QStringLiteral("application/x-www-form-urlencoded"),
                QStringLiteral("multipart/form-data"), QStringLiteral("text/plain")},
               QStringLiteral("text/plain")),
          check("chkAutocomplete", "Auto complete")}},
        formAdvancedPage(),
    };
    s.HelpUrl = kHelpBase + QStringLiteral("interact/forms.html#h-17.3");
    s.Build = [](const TDialogFields &f, bool) { return ElementDialogText::Form(f); };
    return s;
}

// One description for each control: the switch sets the name, the caption and the general page,
// and the code after it adds what all controls share. The document source is used by the image
// button alone, as that is the only control here with a browse button.
TElementDialogDescription FormControl(ElementDialogText::TFormControl control,
                                      TDocumentFileSource documentFile)
{
    TElementDialogDescription s;
    QList<TFieldDescription> general;
    // The text and password controls have the same fields and differ only in name and caption, so
    // a change here alters both dialogs.
    const auto textFields = [] {
        return QList<TFieldDescription>{
            edit("edt_value", "Value:"), edit("edt_placeholder", "Placeholder text:"),
            number("edt_size", "Size:", "100", 10000), check("chk_readonly", "Readonly"),
            check("chkAutocomplete", "Auto complete")};
    };
    // There is no default branch, so a compiler that warns about unhandled enum values can point
    // out a control added without a case. Such a control would get an unnamed window with an empty
    // general page.
    switch (control) {
    case TFormControl::Text:
        s.Name = QStringLiteral("dlg_form_text");
        s.Caption = QStringLiteral("Form Text");
        general = textFields();
        break;
    case TFormControl::Password:
        s.Name = QStringLiteral("dlg_form_password");
        s.Caption = QStringLiteral("Form Password");
        general = textFields();
        break;
    case TFormControl::Textarea:
        s.Name = QStringLiteral("dlg_form_textbox");
        s.Caption = QStringLiteral("Form Textbox");
        general = {
            number("edt_cols", "Cols:", "30", 10000),
            number("edt_rows", "Rows:", "30", 10000),
            list("cb_wrap", "Wrap:",
                 {QStringLiteral("off"), QStringLiteral("virtual"), QStringLiteral("physical")},
                 QStringLiteral("virtual"), false),
            number("edt_length", "Length:", "100", 10000),
            check("chk_readonly", "Readonly"),
            check("chk_disabled", "Disabled"),
            {QStringLiteral("memo_contents"), QStringLiteral("Contents:"), K::Memo, {}, {}, 0}};
        break;
    case TFormControl::File:
        s.Name = QStringLiteral("dlg_form_file");
        s.Caption = QStringLiteral("Form File");
        general = {list("edt_accept", "Accept:", MediaTypes(), QStringLiteral("text/html")),
                   number("edt_size", "Size:", "20", 100), edit("edt_value", "Value:"),
                   edit("edt_placeholder", "Placeholder text:")};
        break;
    case TFormControl::Hidden:
        s.Name = QStringLiteral("dlg_form_hidden");
        s.Caption = QStringLiteral("Form Hidden");
        general = {edit("edt_value", "Value:")};
        break;
    case TFormControl::Button:
        s.Name = QStringLiteral("dlg_form_button");
        s.Caption = QStringLiteral("Form Button");
        // The three kinds of button exclude each other because they share the page; the push
        // button is the one checked at the start.
        general = {radio("chk_button", "Push Button", true), radio("chk_submit", "Submit"),
                   radio("chk_reset", "Reset"), edit("edt_value", "Value:"),
                   edit("edt_url", "URL:")};
        break;
    case TFormControl::ImageButton:
        s.Name = QStringLiteral("dlg_form_image");
        s.Caption = QStringLiteral("Form Image");
        general = {edit("edt_url", "Picture:"), check("CheckboxFullpath", " Full path"),
                   number("edt_width", "Width:", "25", 10000),
                   number("edt_height", "Height:", "25", 10000)};
        // Set only in this case. For the other controls Setup stays empty and the window skips it.
        s.Setup = [documentFile](TElementDialog &d) {
            addAddressBrowse(d, QStringLiteral("Open Picture"), kPictureFilter, "edt_url",
                             "CheckboxFullpath", documentFile, [&d](const QString &file) {
                                 int width = 0;
                                 int height = 0;
                                 // A picture that does not load keeps the sizes typed.
                                 if (GetImageSize(file, width, height)) {
                                     // Sizes are capped at the same 10000 that the fields above
                                     // have as their top: a picture 12000 wide and 800 high gives
                                     // 10000 and 800, so its proportions may change.
                                     d.Field<TNumberEdit>(QStringLiteral("edt_width"))
                                         ->setText(QString::number(qMin(width, 10000)));
                                     d.Field<TNumberEdit>(QStringLiteral("edt_height"))
                                         ->setText(QString::number(qMin(height, 10000)));
                                 }
                             });
        };
        break;
    case TFormControl::Radio:
        s.Name = QStringLiteral("dlg_form_radiobutton");
        s.Caption = QStringLiteral("Form Radio Button");
        general = {edit("edt_value", "Value:"), check("chk_checked", "Checked")};
        break;
    case TFormControl::Checkbox:
        s.Name = QStringLiteral("dlg_form_checkbox");
        s.Caption = QStringLiteral("Form Checkbox");
        // Two radio buttons stand for one state here, so they are read as two flags under two
        // names, while the radio control above uses a single check box.
        general = {edit("edt_value", "Value:"), radio("rb_checked", "Checked"),
                   radio("rb_notchecked", "Not checked", true)};
        break;
    }
    // This has to follow the switch, which fills the general page.
    s.Pages = {{QStringLiteral(" General "), general}, formAdvancedPage()};
    s.HelpUrl = kHelpBase + QStringLiteral("interact/forms.html#h-17.4");
    // The control is captured by value, so a single function serves every case and remembers which
    // text to build.
    s.Build = [control](const TDialogFields &f, bool xhtml) {
        return ElementDialogText::FormControl(control, f, xhtml);
    };
    return s;
}

// The choices live in a list widget with its own buttons, beside the ordinary fields. All changes
// are made directly in that widget, and its rows are read only when the dialog's fields are
// collected.
TElementDialogDescription DropDown()
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_form_dropdown");
    s.Caption = QStringLiteral("Drop-down List");
    s.Pages = {{QStringLiteral(" General "),
                {number("edt_size", "Size:", "1", 100), check("chk_disabled", "Disabled")}},
               formAdvancedPage()};
    s.HelpUrl = kHelpBase + QStringLiteral("interact/forms.html#h-17.6");
    s.Build = [](const TDialogFields &f, bool) { return ElementDialogText::DropDown(f); };
    s.Setup = [](TElementDialog &d) {
        auto *rows = new QTreeWidget(d.Page(0));
        rows->setObjectName(QStringLiteral("ListViewDropDown"));
        rows->setAccessibleName(QStringLiteral("Choices"));
        rows->setRootIsDecorated(false);
        rows->setHeaderLabels({QStringLiteral("Choice"), QStringLiteral("Value")});
        d.PageLayout(0)->addRow(rows);
        auto *buttons = new QHBoxLayout;
        // The helper adds each button to the row in the order of the calls. It is used only while
        // Setup runs; the click handlers below capture the list, not this helper.
        const auto button = [&d, buttons](const char *name, const char *caption) {
            auto *b = new QPushButton(QLatin1String(caption), d.Page(0));
            b->setObjectName(QLatin1String(name));
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        QPushButton *add = button("btn_add", "Add");
        QPushButton *modify = button("btn_modify", "Modify");
        QPushButton *remove = button("btn_remove", "Remove");
        QPushButton *up = button("btn_up", "Move up");
        QPushButton *down = button("btn_down", "Move down");
        d.PageLayout(0)->addRow(buttons);

        QObject::connect(add, &QPushButton::clicked, &d, [&d, rows] {
            QString choice;
            QString value;
            // On OK the new item adds itself at the end of the list, which then owns it; on Cancel
            // no item is made.
            if (TDropDownItemDialog::Ask(&d, choice, value))
                new QTreeWidgetItem(rows, {choice, value});
        });
        QObject::connect(modify, &QPushButton::clicked, &d, [&d, rows] {
            QTreeWidgetItem *item = rows->currentItem();
            // The current row may be unselected, for instance after a Ctrl-click on it, so both
            // are tested and the button acts only on a row that the user sees marked.
            if (!item || !item->isSelected())
                return;
            QString choice = item->text(0);
            QString value = item->text(1);
            if (TDropDownItemDialog::Ask(&d, choice, value)) {
                item->setText(0, choice);
                item->setText(1, value);
            }
        });
        QObject::connect(remove, &QPushButton::clicked, &d, [rows] {
            // Deleting the item also takes it out of the list, so no separate removal is needed.
            if (QTreeWidgetItem *item = rows->currentItem(); item && item->isSelected())
                delete item;
        });
        // The contents change places and the selection goes with them, so the row
        // moves on at the next press.
        const auto move = [rows](int step) {
            QTreeWidgetItem *item = rows->currentItem();
            if (!item || !item->isSelected())
                return;
            const int from = rows->indexOfTopLevelItem(item);
            const int to = from + step;
            // The first row can't go up nor the last one down. With three rows, moving row 2 by 1
            // gives 3, which is past the end, and nothing happens; moving row 1 by -1 gives 0 and
            // swaps the first two.
            if (to < 0 || to >= rows->topLevelItemCount())
                return;
            SwapListViewItems(rows, from, to);
            rows->setCurrentItem(rows->topLevelItem(to));
        };
        QObject::connect(up, &QPushButton::clicked, &d, [move] { move(-1); });
        QObject::connect(down, &QPushButton::clicked, &d, [move] { move(1); });
        // Fields has no rule for tree widgets, so this reader delivers the rows. They go out from
        // top to bottom as pairs of choice and value, so the order set with the move buttons is
        // the order the text builder gets.
        d.AddFieldReader([rows](TDialogFields &f) {
            f.Options.clear();
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                f.Options.append({rows->topLevelItem(i)->text(0), rows->topLevelItem(i)->text(1)});
        });
    };
    return s;
}

// A single page without the advanced fields, the escape box or the output page. Picking a file
// fills in the address only, so the sizes keep their starting 400 by 400 or whatever was typed.
TElementDialogDescription Flash(TDocumentFileSource documentFile)
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_flash");
    s.Caption = QStringLiteral("Flash");
    s.Pages = {{QStringLiteral(" General "),
                {edit("edt_url", "URL:"), check("chk_fullpath", " Full path"),
                 number("edt_width", "Width:", "400", 10000),
                 number("edt_height", "Height:", "400", 10000)}}};
    s.HelpUrl = kHelpBase + QStringLiteral("struct/objects.html#h-13.3");
    s.Build = [](const TDialogFields &f, bool xhtml) { return ElementDialogText::Flash(f, xhtml); };
    s.Setup = [documentFile](TElementDialog &d) {
        addAddressBrowse(d, QStringLiteral("Open"), QStringLiteral("Flash (*.swf);;All Files (*)"),
                         "edt_url", "chk_fullpath", documentFile);
    };
    return s;
}

TElementDialogDescription Meta()
{
    TElementDialogDescription s;
    s.Name = QStringLiteral("dlg_meta");
    s.Caption = QStringLiteral("Meta");
    // The type list is editable and opens blank, so a name outside the list can be typed. The
    // content is a memo, so its text may hold line breaks.
    s.Pages = {
        {QStringLiteral(" General "),
         {list("edt_metatype", "Type:",
               {QStringLiteral("Description"), QStringLiteral("Author"), QStringLiteral("Rating"),
                QStringLiteral("Keywords"), QStringLiteral("Objecttype"), QStringLiteral("Refresh"),
                QStringLiteral("Revisit-after"), QStringLiteral("PICS-Label"),
                QStringLiteral("Replay-to"), QStringLiteral("Title"), QStringLiteral("Expires")}),
          {QStringLiteral("Content"), QStringLiteral("Content:"), K::Memo, {}, {}, 0}}}};
    s.EscapeOption = true;
    // This dialog names its buttons differently from the defaults in the description, so code that
    // looks them up must use these names. It has no help address, and so no help label.
    s.OkName = QStringLiteral("btnInsert");
    s.OkCaption = QStringLiteral("Ok");
    s.CancelName = QStringLiteral("btnClose");
    s.Build = [](const TDialogFields &f, bool xhtml) { return ElementDialogText::Meta(f, xhtml); };
    return s;
}

} // namespace ElementDialogDescriptions
