#pragma once

class EditorControl;
class TVmWebCodeFormat;

// Formats source's text into target (the same editor or another) and puts target's caret
// where source's caret was in the text. With asUndoable the new text is one undo step.
// A failed run leaves target's text and caret as they were, and so does a run on an
// editor whose text is already formatted (changed says which). Returns the run's result.
bool FormatEditor(TVmWebCodeFormat &format, EditorControl *source, EditorControl *target,
                  bool asUndoable, bool *changed = nullptr);
