#include "panels/ui/schemespage.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const struct
{
    const char *caption;
    const char *file;
} kFiles[] = {
    {"PHP", "syntax_php2.dat"},       {"HTML", "syntax_html2.dat"},    {"CSS", "syntax_css2.dat"},
    {"JavaScript", "syntax_js2.dat"}, {"XML", "syntax_xml.dat"},       {"SQL", "syntax_sql.dat"},
    {"Perl", "syntax_perl.dat"},      {"Java", "syntax_java.dat"},     {"C#", "syntax_csharp.dat"},
    {"VBScript", "syntax_vb.dat"},    {"Python", "syntax_python.dat"}, {"Ruby", "syntax_ruby.dat"},
};

void paint(QPushButton *button, const std::optional<THighlighterScheme::TColorValue> &value)
{
    const bool own = value && *value;
    button->setText(own ? QString() : QStringLiteral("(default)"));
    button->setStyleSheet(
        own ? QStringLiteral("background-color: #%1;").arg(**value, 6, 16, QLatin1Char('0'))
            : QString());
}
} // namespace

TSchemesPage::TSchemesPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SchemesPage"));
    auto *layout = new QVBoxLayout(this);
    m_highlighters = new QComboBox(this);
    m_highlighters->setObjectName(QStringLiteral("cbHighlighters"));
    for (const auto &f : kFiles) {
        m_highlighters->addItem(QLatin1String(f.caption));
        m_entries.append({f.caption, f.file, {}, false});
    }
    layout->addWidget(m_highlighters);
    m_attributes = new QListWidget(this);
    m_attributes->setObjectName(QStringLiteral("lstAttributes"));
    layout->addWidget(m_attributes, 1);
    auto *form = new QFormLayout;
    m_foreground = new QPushButton(this);
    m_foreground->setObjectName(QStringLiteral("btnForeground"));
    m_background = new QPushButton(this);
    m_background->setObjectName(QStringLiteral("btnBackground"));
    form->addRow(QStringLiteral("Foreground:"), m_foreground);
    form->addRow(QStringLiteral("Background:"), m_background);
    auto *styles = new QHBoxLayout;
    const struct
    {
        const char *caption;
        int flag;
    } kStyles[] = {{"Bold", THighlighterScheme::Bold},
                   {"Italic", THighlighterScheme::Italic},
                   {"Underline", THighlighterScheme::Underline},
                   {"Strike Out", THighlighterScheme::StrikeOut}};
    for (const auto &st : kStyles) {
        auto *box = new QCheckBox(QLatin1String(st.caption), this);
        box->setObjectName(QStringLiteral("chkStyle") + QString::number(st.flag));
        box->setProperty("flag", st.flag);
        connect(box, &QCheckBox::toggled, this, [this] {
            if (m_showing)
                return;
            int style = 0;
            for (QCheckBox *b : std::as_const(m_styles))
                if (b->isChecked())
                    style |= b->property("flag").toInt();
            SetStyle(style);
        });
        m_styles << box;
        styles->addWidget(box);
    }
    form->addRow(QStringLiteral("Style:"), styles);
    layout->addLayout(form);
    auto *files = new QHBoxLayout;
    auto *import = new QPushButton(QStringLiteral("Import..."), this);
    import->setObjectName(QStringLiteral("btnImport"));
    auto *folder = new QPushButton(QStringLiteral("Folder..."), this);
    folder->setObjectName(QStringLiteral("btnFolder"));
    files->addWidget(import);
    files->addWidget(folder);
    files->addStretch(1);
    layout->addLayout(files);
    connect(import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import"), m_folder);
        if (!path.isEmpty())
            Import(path);
    });
    // The folder is "Syntax", as the program writes it.
    connect(folder, &QPushButton::clicked, this, [this] {
        if (QDir(m_folder).exists())
            QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
    });

    connect(m_highlighters, &QComboBox::currentIndexChanged, this, &TSchemesPage::showHighlighter);
    connect(m_attributes, &QListWidget::currentRowChanged, this, &TSchemesPage::showAttribute);
    auto pick = [this](bool foreground) {
        THighlighterScheme::TAttribute *a = currentAttribute();
        if (!a)
            return;
        const auto &now = foreground ? a->foreground : a->background;
        const QColor start = now && *now ? QColor(QRgb(0xFF000000u | **now)) : QColor();
        const QColor chosen = QColorDialog::getColor(start, this);
        if (!chosen.isValid())
            return;
        changeAttribute([&](THighlighterScheme::TAttribute &attr) {
            (foreground ? attr.foreground : attr.background) =
                THighlighterScheme::TColorValue(chosen.rgb() & 0xFFFFFFu);
        });
    };
    connect(m_foreground, &QPushButton::clicked, this, [pick] { pick(true); });
    connect(m_background, &QPushButton::clicked, this, [pick] { pick(false); });
}

void TSchemesPage::Load(const QString &syntaxFolder)
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_folder = syntaxFolder;
    for (TEntry &e : m_entries)
        e.scheme.load(QDir(m_folder).filePath(QLatin1String(e.file)));
    showHighlighter();
}

bool TSchemesPage::Save(QString &error)
{
    if (!m_loaded)
        return true;
    for (TEntry &e : m_entries) {
        if (!e.changed)
            continue;
        const QString path = QDir(m_folder).filePath(QLatin1String(e.file));
        QString why;
        if (!e.scheme.save(path, &why)) {
            error = path + QStringLiteral(": ") + why;
            return false;
        }
        e.changed = false;
    }
    return true;
}

TSchemesPage::TEntry *TSchemesPage::current()
{
    const int i = m_highlighters->currentIndex();
    return i >= 0 && i < m_entries.size() ? &m_entries[i] : nullptr;
}

THighlighterScheme::TAttribute *TSchemesPage::currentAttribute()
{
    TEntry *e = current();
    QListWidgetItem *item = m_attributes->currentItem();
    if (!e || !item)
        return nullptr;
    return const_cast<THighlighterScheme::TAttribute *>(e->scheme.find(item->text()));
}

void TSchemesPage::showHighlighter()
{
    m_attributes->clear();
    if (TEntry *e = current())
        for (const THighlighterScheme::TAttribute &a : e->scheme.attributes())
            m_attributes->addItem(a.name);
    m_attributes->setCurrentRow(m_attributes->count() > 0 ? 0 : -1);
    showAttribute();
}

void TSchemesPage::showAttribute()
{
    const THighlighterScheme::TAttribute *a = currentAttribute();
    m_showing = true;
    paint(m_foreground, a ? a->foreground : std::nullopt);
    paint(m_background, a ? a->background : std::nullopt);
    for (QCheckBox *b : std::as_const(m_styles)) {
        b->setEnabled(a);
        b->setChecked(a && a->style && (*a->style & b->property("flag").toInt()));
    }
    m_showing = false;
}

void TSchemesPage::changeAttribute(
    const std::function<void(THighlighterScheme::TAttribute &)> &edit)
{
    TEntry *e = current();
    const THighlighterScheme::TAttribute *a = currentAttribute();
    if (!e || !a)
        return;
    THighlighterScheme::TAttribute changed = *a;
    edit(changed);
    e->scheme.set(changed);
    e->changed = true;
    showAttribute();
}

void TSchemesPage::Select(const QString &caption, const QString &attribute)
{
    m_highlighters->setCurrentIndex(m_highlighters->findText(caption));
    const QList<QListWidgetItem *> found = m_attributes->findItems(attribute, Qt::MatchExactly);
    if (!found.isEmpty())
        m_attributes->setCurrentItem(found.first());
}

int TSchemesPage::Import(const QString &path)
{
    TEntry *e = current();
    THighlighterScheme imported;
    if (!e || !imported.load(path))
        return -1;
    int taken = 0;
    for (const THighlighterScheme::TAttribute &a : imported.attributes())
        if (const THighlighterScheme::TAttribute *mine = e->scheme.find(a.name)) {
            THighlighterScheme::TAttribute merged = *mine;
            if (a.foreground)
                merged.foreground = a.foreground;
            if (a.background)
                merged.background = a.background;
            if (a.style)
                merged.style = a.style;
            e->scheme.set(merged);
            ++taken;
        }
    if (taken > 0)
        e->changed = true;
    showAttribute();
    return taken;
}

void TSchemesPage::SetForeground(unsigned rgb)
{
    changeAttribute([rgb](THighlighterScheme::TAttribute &a) {
        a.foreground = THighlighterScheme::TColorValue(rgb);
    });
}

void TSchemesPage::SetStyle(int style)
{
    changeAttribute([style](THighlighterScheme::TAttribute &a) { a.style = style; });
}
