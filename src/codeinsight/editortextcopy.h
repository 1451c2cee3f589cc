#pragma once

#include <QByteArray>
#include <QtGlobal>

// An editor's text copied a part at a time, each part a step of the window's own: a large
// file's whole copy held the window for up to a tenth of a second.
struct TEditorTextCopy
{
    QByteArray Text;
    qsizetype Copied = 0;
    quint64 Version = 0;          // the editor's changes when the last part was copied
    const void *Editor = nullptr; // the editor copied: another one starts the copy over
    bool Started = false;
    // The text changed between parts: the copy goes on from the first change. After many
    // such parts the rest goes in one step, or edits faster than the parts could hold
    // the copy back for ever.
    int ChangedParts = 0;
    bool AtOnce = false;
};
