/*
 * Turns dialog fields into the HTML text to insert. The element functions look fields up by name
 * and write the attributes in a fixed order, mostly through a TElementBuilder, which drops the
 * empty ones; quotedValue serves the places that write an attribute by hand. Hyperlink, Image,
 * Table and List then pass the finished text through the output options, Meta takes the quote
 * escaping alone, and the form elements and Flash return their markup directly. FileAddress stands
 * apart: it only prepares a URL for an address field.
 */
#include "authoring/elementdialogtext.h"

#include "authoring/attributeescaper.h"
#include "authoring/elementbuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ElementDialogText {

namespace {
const QString kBreak = QStringLiteral("\n");

// name="value" from the field when it is not empty.
void attr(TElementBuilder &b, const TDialogFields &f, const char *name, const char *field)
{
    b.Attr(QLatin1String(name), f.Text(QLatin1String(field)));
}

// The advanced page of the form controls, in its writing order.
void formAdvanced(TElementBuilder &b, const TDialogFields &f)
{
    attr(b, f, "style", "edt_style");
    attr(b, f, "class", "edt_class");
    attr(b, f, "id", "edt_id");
    attr(b, f, "tabindex", "edt_tab");
    attr(b, f, "title", "edt_title");
    attr(b, f, "accesskey", "edt_accesskey");
}

// Unlike Attr this writes a pair of quotes even for an empty value, so a caller that wants the
// attribute left out has to test the value first.
QString quotedValue(const QString &value)
{
    return u'"' + EscapeAttributeValue(value) + u'"';
}

// The type goes in first and through Raw, so it leads the attributes of an input whatever fields
// are filled.
TElementBuilder input(const char *type)
{
    TElementBuilder b(QStringLiteral("input"));
    b.Raw(QStringLiteral("type=\"%1\"").arg(QLatin1String(type)));
    return b;
}
} // namespace

TOutputOptions OutputOptionsOf(const TDialogFields &f)
{
    TOutputOptions o;
    o.EscapeDoubleQuotes = f.Checked(QStringLiteral("chk_escape"));
    // Within a group the first checked button wins, and with none checked the member keeps the
    // default that TOutputOptions gives it.
    if (f.Checked(QStringLiteral("rb_output_single_quotes")))
        o.Enclosure = TOutputOptions::TEnclosure::SingleQuotes;
    else if (f.Checked(QStringLiteral("rb_output_double_quotes")))
        o.Enclosure = TOutputOptions::TEnclosure::DoubleQuotes;
    if (f.Checked(QStringLiteral("rb_output_trim_tab")))
        o.Tail = TOutputOptions::TTail::Tab;
    else if (f.Checked(QStringLiteral("rb_output_trim_line")))
        o.Tail = TOutputOptions::TTail::NewLine;
    else if (f.Checked(QStringLiteral("rb_output_trim_return")))
        o.Tail = TOutputOptions::TTail::CarriageReturn;
    return o;
}

QString WithOutputOptions(const QString &text, const TDialogFields &f)
{
    // Works on the whole finished text, content included, so it has to be the last step of a
    // builder function.
    return ApplyOutputOptions(text, OutputOptionsOf(f));
}

QString Hyperlink(const TDialogFields &f)
{
    TElementBuilder b(QStringLiteral("a"));
    // The two parts are joined without a separator, and emptiness is judged on the joined text: a
    // chosen prefix with no address typed still produces an href and lets the type through.
    const QString href = f.Text(QStringLiteral("cb_url")) + f.Text(QStringLiteral("edt_url"));
    b.Attr(QStringLiteral("href"), href);
    attr(b, f, "target", "cb_target");
    // A type says what the address points to: none without an address.
    if (!href.isEmpty())
        attr(b, f, "type", "cbType");
    attr(b, f, "hreflang", "cbLang");
    attr(b, f, "title", "edt_screentip");
    attr(b, f, "id", "edt_id");
    attr(b, f, "style", "edt_style");
    attr(b, f, "class", "edt_class");
    attr(b, f, "accesskey", "edt_accesskey");
    attr(b, f, "tabindex", "edt_tab");
    return WithOutputOptions(b.WithContent(f.Text(QStringLiteral("edt_description"))), f);
}

QString Image(const TDialogFields &f, bool xhtml)
{
    TElementBuilder b(QStringLiteral("img"));
    // The source is written even when empty.
    b.Raw(QStringLiteral("src=") + quotedValue(f.Text(QStringLiteral("edt_url"))));
    attr(b, f, "alt", "edt_alternativetext");
    attr(b, f, "width", "edt_width");
    attr(b, f, "height", "edt_height");
    attr(b, f, "style", "edt_style");
    attr(b, f, "class", "edt_class");
    attr(b, f, "id", "edt_id");
    attr(b, f, "accesskey", "edt_accesskey");
    attr(b, f, "tabindex", "edt_tab");
    return WithOutputOptions(b.Empty(xhtml), f);
}

QString Table(const TDialogFields &f)
{
    TElementBuilder b(QStringLiteral("table"));
    attr(b, f, "summary", "edt_summary");
    attr(b, f, "style", "edt_style");
    attr(b, f, "class", "edt_class");
    attr(b, f, "id", "edt_id");
    attr(b, f, "accesskey", "edt_accesskey");
    attr(b, f, "tabindex", "edt_tab");
    attr(b, f, "title", "edt_title");
    QString text = b.StartTag() + kBreak;
    // Cells go in unescaped, so markup typed into a cell stays markup. A row of two cells becomes
    // four lines: the row start, two cell lines indented by a tab, and the row end. An empty grid
    // leaves just the start and end tags on two lines.
    for (const QStringList &row : f.Grid) {
        text += QStringLiteral("<tr>") + kBreak;
        for (const QString &cell : row)
            text += QStringLiteral("\t<td>") + cell + QStringLiteral("</td>") + kBreak;
        text += QStringLiteral("</tr>") + kBreak;
    }
    text += QStringLiteral("</table>");
    return WithOutputOptions(text, f);
}

QString List(const TDialogFields &f)
{
    // Anything but the exact text "Numbers", an empty field included, gives a bulleted list. The
    // start position has a meaning for numbered lists only, so the field is ignored for the other
    // kind.
    const bool numbers = f.Text(QStringLiteral("cbType")) == QLatin1String("Numbers");
    const QString name = numbers ? QStringLiteral("ol") : QStringLiteral("ul");
    TElementBuilder b(name);
    if (numbers)
        attr(b, f, "start", "edtPosition");
    attr(b, f, "style", "edt_style");
    attr(b, f, "class", "edt_class");
    attr(b, f, "id", "edt_id");
    attr(b, f, "accesskey", "edt_accesskey");
    attr(b, f, "tabindex", "edt_tab");
    QString text = b.StartTag() + kBreak;
    // Only the first column counts. value(0) yields an empty string for a row without cells, where
    // indexing would be out of range, so such a row becomes an empty item.
    for (const QStringList &row : f.Grid)
        text += QStringLiteral("\t<li>") + row.value(0) + QStringLiteral("</li>") + kBreak;
    text += QStringLiteral("</") + name + u'>';
    return WithOutputOptions(text, f);
}

QString Form(const TDialogFields &f)
{
    TElementBuilder b(QStringLiteral("form"));
    attr(b, f, "action", "edt_action");
    attr(b, f, "method", "cb_method");
    attr(b, f, "target", "cb_target");
    attr(b, f, "enctype", "cb_type");
    // The value "on" is passed because Flag would otherwise repeat the name as the value. An
    // unchecked box leaves the attribute out; it does not write "off".
    b.Flag(QStringLiteral("autocomplete"), f.Checked(QStringLiteral("chkAutocomplete")),
           QStringLiteral("on"));
    formAdvanced(b, f);
    // The two breaks leave one empty line between the tags for the controls to come.
    return b.StartTag() + kBreak + kBreak + QStringLiteral("</form>");
}

QString FormControl(TFormControl control, const TDialogFields &f, bool xhtml)
{
    const auto checked = [&f](const char *name) { return f.Checked(QLatin1String(name)); };
    const auto readonly = [&](TElementBuilder &b) {
        b.Flag(QStringLiteral("readonly"), checked("chk_readonly"));
    };
    // Each case has its own field set and attribute order and returns by itself. A new control
    // needs an enumerator and a case here, or it falls through to the empty string at the end.
    switch (control) {
    case TFormControl::Text:
    case TFormControl::Password: {
        TElementBuilder b = input(control == TFormControl::Text ? "text" : "password");
        attr(b, f, "value", "edt_value");
        attr(b, f, "placeholder", "edt_placeholder");
        attr(b, f, "size", "edt_size");
        readonly(b);
        b.Flag(QStringLiteral("autocomplete"), checked("chkAutocomplete"), QStringLiteral("on"));
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::Textarea: {
        TElementBuilder b(QStringLiteral("textarea"));
        attr(b, f, "cols", "edt_cols");
        attr(b, f, "rows", "edt_rows");
        attr(b, f, "wrap", "cb_wrap");
        attr(b, f, "maxlength", "edt_length");
        readonly(b);
        b.Flag(QStringLiteral("disabled"), checked("chk_disabled"));
        formAdvanced(b, f);
        // A textarea carries its initial text as element content, not as a value attribute, and
        // needs its end tag even when empty, so the XHTML switch plays no part here.
        return b.WithContent(f.Text(QStringLiteral("memo_contents")));
    }
    case TFormControl::File: {
        TElementBuilder b = input("file");
        attr(b, f, "accept", "edt_accept");
        attr(b, f, "size", "edt_size");
        attr(b, f, "value", "edt_value");
        attr(b, f, "placeholder", "edt_placeholder");
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::Hidden: {
        TElementBuilder b = input("hidden");
        attr(b, f, "value", "edt_value");
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::Button: {
        // Submit is tested before reset, and with neither checked the result is a plain push
        // button.
        const char *type = checked("chk_submit")  ? "submit"
                           : checked("chk_reset") ? "reset"
                                                  : "button";
        TElementBuilder b = input(type);
        attr(b, f, "value", "edt_value");
        attr(b, f, "src", "edt_url");
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::ImageButton: {
        TElementBuilder b = input("image");
        attr(b, f, "src", "edt_url");
        attr(b, f, "width", "edt_width");
        attr(b, f, "height", "edt_height");
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::Radio: {
        TElementBuilder b = input("radio");
        attr(b, f, "value", "edt_value");
        b.Flag(QStringLiteral("checked"), checked("chk_checked"));
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    case TFormControl::Checkbox: {
        TElementBuilder b = input("checkbox");
        attr(b, f, "value", "edt_value");
        b.Flag(QStringLiteral("checked"), checked("rb_checked"));
        formAdvanced(b, f);
        return b.Empty(xhtml);
    }
    }
    // Reached only with a number outside the enumeration, as all the enumerators return above.
    return {};
}

QString DropDown(const TDialogFields &f)
{
    TElementBuilder b(QStringLiteral("select"));
    attr(b, f, "size", "edt_size");
    b.Flag(QStringLiteral("disabled"), f.Checked(QStringLiteral("chk_disabled")));
    formAdvanced(b, f);
    QString text = b.StartTag() + kBreak;
    for (const auto &[choice, value] : f.Options) {
        // Without a value the attribute is left out, and a browser then submits the visible choice
        // instead; an empty value attribute would submit an empty string. The row "Red", "r" gets
        // value="r" and shows Red. Only the second branch adds the closing bracket, since the
        // first already holds it.
        text += value.isEmpty() ? QStringLiteral("\t<option>")
                                : QStringLiteral("\t<option value=") + quotedValue(value) + u'>';
        text += choice + QStringLiteral("</option>") + kBreak;
    }
    return text + QStringLiteral("</select>");
}

QString Flash(const TDialogFields &f, bool xhtml)
{
    // These three are kept because the address goes to both the param and the embed element, and
    // the size to both object and embed; the copies must agree.
    const QString url = f.Text(QStringLiteral("edt_url"));
    const QString width = f.Text(QStringLiteral("edt_width"));
    const QString height = f.Text(QStringLiteral("edt_height"));
    TElementBuilder object(QStringLiteral("object"));
    object.Raw(QStringLiteral("type=\"application/x-shockwave-flash\""));
    object.Attr(QStringLiteral("width"), width).Attr(QStringLiteral("height"), height);
    QString text = object.StartTag() + kBreak;

    text += QStringLiteral("\t<param name=\"movie\" ");
    if (!url.isEmpty())
        text += QStringLiteral("value=") + quotedValue(url);
    text += (xhtml ? QStringLiteral(" />") : QStringLiteral(">")) + kBreak;

    // Each attribute keeps its blank, also in front of the end.
    text += QStringLiteral("\t<embed ");
    const auto embedAttr = [&text](const char *name, const QString &value) {
        if (!value.isEmpty())
            text += QLatin1String(name) + u'=' + quotedValue(value) + u' ';
    };
    embedAttr("src", url);
    embedAttr("width", width);
    embedAttr("height", height);
    // The XHTML end has no blank of its own, unlike the param line above, because the embed text
    // already ends with one.
    text += (xhtml ? QStringLiteral("/>") : QStringLiteral(">")) + kBreak;
    return text + QStringLiteral("</object>");
}

QString FileAddress(const QString &file, const QString &documentFile, bool fullPath)
{
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    // A relative address needs the document's folder as its base, so a document without a file
    // gets the full URL whatever was asked for.
    if (fullPath || documentFile.isEmpty())
        return url;
    // A relative address is encoded like an absolute one: "my pic#1.png" must not end
    // at the "#". A first segment holding a colon would read as a scheme.
    const QString relative = QDir(QFileInfo(documentFile).absolutePath()).relativeFilePath(file);
    // The path is split first because encoding it whole would turn each "/" into "%2F". The
    // characters listed are legal inside a path segment and stay readable, and dots are never
    // encoded, so ".." survives. "pics/my pic#1.png" becomes "pics/my%20pic%231.png".
    QStringList segments;
    for (const QString &segment : relative.split(u'/'))
        segments << QString::fromLatin1(QUrl::toPercentEncoding(segment, "!$&'()*+,;=:@"));
    QString address = segments.join(u'/');
    // "a:b.png" becomes "./a:b.png". A colon in a later segment needs no such help, as a "/"
    // already stands before it.
    if (!segments.isEmpty() && segments.first().contains(u':'))
        address.prepend(QLatin1String("./"));
    return address;
}

QString Meta(const TDialogFields &f, bool xhtml)
{
    // Both attributes are written by hand so that they appear even when their fields are empty.
    const QString text =
        QStringLiteral("<meta http-equiv=") + quotedValue(f.Text(QStringLiteral("edt_metatype"))) +
        QStringLiteral(" content=") + quotedValue(f.Text(QStringLiteral("Content"))) +
        (xhtml ? QStringLiteral(" />") : QStringLiteral(">"));
    // Built fresh instead of through OutputOptionsOf, so enclosure and tail keep their defaults
    // even if the fields hold such choices.
    TOutputOptions escape;
    escape.EscapeDoubleQuotes = f.Checked(QStringLiteral("chk_escape"));
    return ApplyOutputOptions(text, escape);
}

} // namespace ElementDialogText
