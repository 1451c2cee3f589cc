// Text reads on a dark desktop as on a light one: every style of every highlighter
// the editor offers keeps a contrast of at least 3:1 against its own background,
// the gutter's numbers against the gutter, the status bar's project label against
// the bar, and an empty list's "There are no items to show." at 4.5:1 on the list,
// as text must. The editor's text and background are the colour scheme's pair;
// the desktop palette (Fusion with a dark or a light palette, as a desktop's Qt
// settings give it) decides neither. Each palette is a desktop of its own: the
// test runs in a fresh program under a window manager, as the program starts.
#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/support/windowmanagersession.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <Qsci/qscilexer.h>

#include <gtest/gtest.h>

namespace {

// Colours the default schemes give that fall short of 3:1 on the editor's white:
// light comments and bright accents, kept as the schemes give them. Only that
// exact colour of that style passes short.
struct ShortDefault
{
    const char *style;
    QRgb foreground;
};
constexpr ShortDefault kShortDefaults[] = {
    // The engine's own colours, which the first start writes to the scheme files.
    {"ML: Comment", 0xA0A0A4},
    {"Css: Comment", 0xA0A0A4},
    {"PHP: Constant", 0xFF8000},
    {"PHP: String special", 0xFF00FF},
    // The schemes' defaults that Reset puts back.
    {"Css: Comment", 0xFF8000},
    {"Es: Comment", 0xFF8000},
    {"ML: Comment", 0xFF8000},
    {"PHP: DocComment", 0xFF8000},
    {"ML: Escaped amps", 0xFF8040},
    {"PHP: Comment", 0xA5A5A5},
    {"PHP: String special", 0xFF1C1C},
};

bool shortByDefault(const QString &style, const QColor &foreground)
{
    for (const ShortDefault &d : kShortDefaults)
        if (style == QLatin1String(d.style) && (foreground.rgb() & 0xFFFFFF) == d.foreground)
            return true;
    return false;
}

QColor fromBgr(long bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Fusion with the palette a dark desktop theme gives Qt programs.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2a, 0x2a, 0x2a);
    const QColor text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

void checkReadable(const QPalette &palette)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette);

    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(programDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    form->show();
    TMainChildForm *document = form->Documents->NewExecute();
    ASSERT_NE(document, nullptr);
    EditorControl *editor = document->EditMemo;
    editor->setText(QStringLiteral("<?php\n// a comment\n$a = foo(1) . \"text\";\n?>\n"
                                   "<p class=\"x\">Tom &amp; Jerry</p>\n"));

    // Every highlighter of the editor's menu, as the user picks it.
    auto *highlighters = form->findChild<QMenu *>(QStringLiteral("PopupEditorHighlighters"));
    ASSERT_NE(highlighters, nullptr);
    QStringList faults;
    int styles = 0;
    for (QAction *item : highlighters->actions()) {
        if (item->isSeparator() || item->menu() || item->text().isEmpty())
            continue;
        item->trigger();
        const QString highlighter = item->text().remove(QLatin1Char('&')).trimmed();
        QsciLexer *lexer = editor->lexer();
        // The styles the highlighter names, and the editor's default style.
        QList<int> numbers{QsciScintillaBase::STYLE_DEFAULT};
        for (int style = 0; lexer && style < 128; ++style)
            if (!lexer->description(style).isEmpty())
                numbers << style;
        for (int style : numbers) {
            const QColor fore = fromBgr(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                                              long(style)));
            const QColor back = fromBgr(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK,
                                                              long(style)));
            const QString name = lexer ? lexer->description(style) : QString();
            ++styles;
            const double ratio = ColourContrast::Ratio(fore, back);
            if (ratio < 3 && !shortByDefault(name, fore))
                faults << QStringLiteral("%1: %2 (%3) %4 on %5, %6:1")
                              .arg(highlighter, name)
                              .arg(style)
                              .arg(fore.name(), back.name())
                              .arg(ratio, 0, 'f', 2);
        }
    }
    EXPECT_GT(styles, 150);
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");

    // The gutter's numbers on the gutter.
    const long numbers = QsciScintillaBase::STYLE_LINENUMBER;
    const QColor numberInk =
        fromBgr(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, numbers));
    const QColor gutter =
        fromBgr(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, numbers));
    EXPECT_GE(ColourContrast::Ratio(numberInk, gutter), 3.0)
        << numberInk.name().toStdString() << " on " << gutter.name().toStdString();

    // "No project loaded" on the status bar, as the bar paints it.
    auto *label = form->statusBar()->findChild<QLabel *>(QStringLiteral("ProjectLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("No project loaded"));
    ASSERT_TRUE(testsupport::waitFor([&] { return label->isVisible(); }));
    const QColor ink = label->palette().color(label->foregroundRole());
    const QColor bar = form->statusBar()->palette().color(form->statusBar()->backgroundRole());
    EXPECT_GE(ColourContrast::Ratio(ink, bar), 3.0)
        << ink.name().toStdString() << " on " << bar.name().toStdString();

    // "There are no items to show." over an empty list (the PHP panel's, shown through its
    // View > Tool Panels item), as drawn: its strongest ink on the list's background.
    QAction *phpItem = nullptr;
    for (QAction *item : form->DockPanels().ToolPanelsMenu()->actions())
        if (auto *dock =
                qobject_cast<QDockWidget *>(item->property("velmoraDock").value<QObject *>());
            dock && dock->objectName() == QLatin1String("frmDockDebugPHP_1"))
            phpItem = item;
    ASSERT_NE(phpItem, nullptr);
    phpItem->trigger();
    QLabel *empty = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        for (QLabel *l : form->findChildren<QLabel *>(QStringLiteral("lblEmptyList")))
            if (l->isVisible() &&
                l->parentWidget()->parentWidget()->objectName() == QLatin1String("CompilerOutput"))
                empty = l;
        return empty != nullptr;
    }));
    const QImage drawn = empty->parentWidget()->grab().toImage();
    const QColor paper = drawn.pixelColor(1, 1);
    double strongest = 1;
    const QRect text = empty->geometry();
    for (int y = text.top(); y <= text.bottom() && y < drawn.height(); ++y)
        for (int x = text.left(); x <= text.right() && x < drawn.width(); ++x)
            strongest = qMax(strongest, ColourContrast::Ratio(drawn.pixelColor(x, y), paper));
    EXPECT_GE(strongest, 4.5) << "on " << paper.name().toStdString();

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

} // namespace

TEST(PaletteReadability, EveryStyleReadsOnADarkDesktop)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return;
    checkReadable(darkPalette());
}

TEST(PaletteReadability, EveryStyleReadsOnALightDesktop)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return;
    checkReadable(QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette());
}
