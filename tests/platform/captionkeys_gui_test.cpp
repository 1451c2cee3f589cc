#include "platform/ui/captionkeys.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A main window with menus and an Alt key of its own, a tool window and a
// floating panel of it, both with underlined captions that share those keys.
class CaptionKeysWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<QMainWindow>();
        for (const char *title : {"&Edit", "&Help", "&Debug", "&Run", "&Quit"})
            main->menuBar()->addMenu(QLatin1String(title))->addAction(QStringLiteral("x"));
        auto *keep = new QAction(QStringLiteral("Keep"), main.get());
        keep->setShortcut(QKeySequence(Qt::ALT | Qt::Key_K));
        main->addAction(keep);
        QObject::connect(keep, &QAction::triggered, [this] { ++mainKeep; });
        auto *print = new QAction(QStringLiteral("Print"), main.get());
        print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        main->addAction(print);
        QObject::connect(print, &QAction::triggered, [this] { ++mainKeep; });
        main->setCentralWidget(new QLineEdit);
        main->resize(500, 300);
        main->show();

        tool = new QDialog(main.get(), Qt::Tool);
        tool->setObjectName(QStringLiteral("tool"));
        auto *layout = new QVBoxLayout(tool);
        text = add<QLineEdit>(tool, "text");
        add<QCheckBox>(tool, "edit")->setText(QStringLiteral("&Edit the text"));
        auto *name = add<QLabel>(tool, "nameLabel");
        name->setText(QStringLiteral("&Name:"));
        name->setBuddy(add<QLineEdit>(tool, "name"));
        add<QPushButton>(tool, "keep")->setText(QStringLiteral("&Keep"));
        add<QPushButton>(tool, "help")->setText(QStringLiteral("&Help me"));
        tool->findChild<QWidget *>(QStringLiteral("help"))->hide();
        add<QPushButton>(tool, "debug")->setText(QStringLiteral("&Debug it"));
        tool->findChild<QWidget *>(QStringLiteral("debug"))->setEnabled(false);
        add<QPushButton>(tool, "run")->setText(QStringLiteral("&Run"));
        add<QPushButton>(tool, "rerun")->setText(QStringLiteral("&Restart"));
        // Keys given to buttons themselves, one the main window uses too.
        auto *pause = add<QPushButton>(tool, "pause");
        pause->setText(QStringLiteral("Pause"));
        pause->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        auto *drop = add<QPushButton>(tool, "drop");
        drop->setText(QStringLiteral("Drop"));
        drop->setShortcut(QKeySequence(Qt::Key_Delete));
        for (QWidget *w : tool->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            layout->addWidget(w);
        // A window of the tool window's own: its keys are its own too.
        auto *child = new QDialog(tool, Qt::Tool);
        auto *quit = add<QPushButton>(child, "quit");
        quit->setText(QStringLiteral("&Quit"));
        child->show();
        CaptionKeys::TakeOwnKeys(tool);
        CaptionKeys::TakeOwnKeys(tool);
        tool->show();

        panel = new QDockWidget(QStringLiteral("Panel"), main.get());
        panel->setObjectName(QStringLiteral("panel"));
        auto *inside = new QWidget;
        auto *rows = new QVBoxLayout(inside);
        rows->addWidget(panelText = add<QLineEdit>(inside, "panelText"));
        rows->addWidget(add<QCheckBox>(inside, "panelEdit"));
        inside->findChild<QCheckBox *>()->setText(QStringLiteral("&Edit here"));
        panel->setWidget(inside);
        main->addDockWidget(Qt::LeftDockWidgetArea, panel);
        panel->setFloating(true);
        CaptionKeys::TakeOwnKeys(panel);
        panel->show();
        // Shown windows take the activation in turn: the last one ends it.
        ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == panel; }));
    }

    template <class T> static T *add(QWidget *parent, const char *name)
    {
        auto *w = new T(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    std::unique_ptr<QMainWindow> main;
    QDialog *tool = nullptr;
    QLineEdit *text = nullptr;
    QDockWidget *panel = nullptr;
    QLineEdit *panelText = nullptr;
    int mainKeep = 0;
};

} // namespace

// Each key in the window that has it: a control of the window works, or the key
// is left to the main window (a menu opens) where the window owns no shown,
// enabled control with it.
TEST_F(CaptionKeysWindow, TheActiveWindowsOwnKeysWorkItsControls)
{
    struct Case
    {
        bool inPanel;
        Qt::Key key;
        const char *worked;  // checked, clicked or given the focus; null: none
        const char *focused; // the control with the focus after the key
        bool menu;           // a main-window menu opens
        Qt::KeyboardModifiers modifiers = Qt::AltModifier;
        const char *typed = "zzz"; // the box's text after the key
    };
    const Case cases[] = {
        {false, Qt::Key_E, "edit", "edit", false},
        {false, Qt::Key_N, "name", "name", false},
        {false, Qt::Key_K, "keep", "keep", false},
        {false, Qt::Key_P, "pause", "pause", false, Qt::ControlModifier},
        // A box edits with Delete: it keeps the key (see below for a button).
        {false, Qt::Key_Delete, nullptr, "text", false, Qt::NoModifier},
        {false, Qt::Key_P, nullptr, "text", false, Qt::NoModifier, "zzzp"}, // nobody's key
        {false, Qt::Key_H, nullptr, nullptr, true}, // hidden
        {false, Qt::Key_D, nullptr, nullptr, true}, // disabled
        {false, Qt::Key_Q, nullptr, nullptr, true}, // another window's
        {false, Qt::Key_R, nullptr, "run", false},  // two owners: the focus moves
        {true, Qt::Key_E, "panelEdit", "panelEdit", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString() +
                     (c.inPanel ? " in the panel" : ""));
        QWidget *window = c.inPanel ? static_cast<QWidget *>(panel) : tool;
        QLineEdit *box = c.inPanel ? panelText : text;
        box->setText(QStringLiteral("zzz"));
        QApplication::setActiveWindow(window);
        box->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return box->hasFocus(); }));
        QList<std::pair<QAbstractButton *, std::shared_ptr<QSignalSpy>>> clicks;
        for (QAbstractButton *b : main->findChildren<QAbstractButton *>())
            clicks.append({b, std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked)});
        const int keeps = mainKeep;

        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        QWidget *popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup != nullptr, c.menu);
        if (popup)
            popup->close();
        QWidget *worked =
            c.worked ? window->findChild<QWidget *>(QLatin1String(c.worked)) : nullptr;
        if (auto *button = qobject_cast<QAbstractButton *>(worked))
            EXPECT_TRUE(testsupport::waitFor([&] {
                for (const auto &[b, spy] : clicks)
                    if (b == button)
                        return spy->size() == 1;
                return false;
            }));
        // Nothing else was pressed, in any window.
        for (const auto &[b, spy] : clicks)
            if (b != worked)
                EXPECT_EQ(spy->size(), 0) << b->objectName().toStdString();
        EXPECT_EQ(mainKeep, keeps);
        if (c.focused)
            EXPECT_EQ(QApplication::focusWidget(),
                      window->findChild<QWidget *>(QLatin1String(c.focused)));
        EXPECT_EQ(box->text().toStdString(), c.typed);
        if (auto *check = qobject_cast<QCheckBox *>(worked))
            check->setChecked(false);
    }
    // Pressed again, a key of two owners moves on to the other and works neither.
    QApplication::setActiveWindow(tool);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), tool->findChild<QWidget *>(QStringLiteral("rerun")));
    // With the focus on a control that does not edit, the button takes Delete.
    auto *drop = tool->findChild<QPushButton *>(QStringLiteral("drop"));
    QSignalSpy dropped(drop, &QAbstractButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_TRUE(dropped.wait(testsupport::scaled(5000)) || dropped.size() == 1);
}

// The keys are the window's while it is the active one: with the main window
// active, its own menu key opens its menu.
TEST_F(CaptionKeysWindow, TheMainWindowKeepsItsKeysWhileItIsActive)
{
    auto *edit = tool->findChild<QCheckBox *>(QStringLiteral("edit"));
    QApplication::setActiveWindow(main.get());
    main->centralWidget()->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return main->centralWidget()->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QWidget *popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(qobject_cast<QMenu *>(popup)->title(), QStringLiteral("&Edit"));
    popup->close();
    EXPECT_FALSE(edit->isChecked());
}
