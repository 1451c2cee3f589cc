#pragma once

#include <QList>

class QKeySequence;
class QWidget;

// Qt keeps a window's shortcuts live while a tool window of it is active (a
// floating panel is one), the menu bar's Alt keys among them. A key two owners
// share only moves the focus: Alt+E in a tool window with "Case s&ensitive" would
// work neither the box nor "&Edit". A window that takes its own underlined keys
// gets them first while it is the active window:
// - only shown, enabled controls of the window itself count;
// - a label counts for the control it labels;
// - a key presses its button, or gives its control the focus;
// - a key given to a button itself counts too (the Alt key of its caption aside,
//   left to a focused control that edits with it, as a box does with Delete);
// - controls of the window sharing a key take the focus in turn, as Qt does.
namespace CaptionKeys {

// For a top-level window, or a dock panel while it floats. One filter of the
// application serves every such window.
void TakeOwnKeys(QWidget *window);

// The shown, enabled controls of window whose caption (or whose label's)
// underlines key.
QList<QWidget *> Targets(const QWidget *window, const QKeySequence &key);

} // namespace CaptionKeys
