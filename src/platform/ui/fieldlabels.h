#pragma once

class QObject;
class QWidget;

// Screen readers name a field by the label whose buddy it is. A dialog's labels
// stand beside their fields in the dialog's layouts; this makes each caption
// label the buddy of the field it captions, where no buddy was set: the field
// after it in a row of a box layout, the field of its row in a form layout, the
// cell right of it in a grid. A buddy that only holds fields (an edit with its
// browse button) passes to the first field in it.
namespace FieldLabels {

void LabelFields(QWidget *root);

// Does the above for every dialog of the application when it first shows.
void LabelEveryDialog(QObject *application);

} // namespace FieldLabels
