#include "panels/ui/todobugcelldelegate.h"

#include "panels/todobuggridmodel.h"
#include "panels/ui/todobugnoteeditor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>

namespace {
using TodoBugCellKind = TTodoBugGridModel::ColumnKind;
} // namespace

TTodoBugCellDelegate::TTodoBugCellDelegate(TTodoBugGridModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

int TTodoBugCellDelegate::RatingAt(int x, int current)
{
    const int star = qBound(1, x / StarWidth + 1, TTodoBugGridModel::MaxRating);
    // Clicking the last lit star takes it back.
    return star == current ? star - 1 : star;
}

void TTodoBugCellDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_model.IsDone(index.row())) {
        option->font.setStrikeOut(true);
        option->palette.setColor(QPalette::Text,
                                 option->palette.color(QPalette::Disabled, QPalette::Text));
        option->palette.setColor(QPalette::HighlightedText,
                                 option->palette.color(QPalette::Disabled, QPalette::Text));
    }
    // A multi-line note shows its first line in the row.
    if (m_model.Columns().value(index.column()).Kind == TodoBugCellKind::Note)
        option->text = option->text.section(QLatin1Char('\n'), 0, 0);
}

void TTodoBugCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const TodoBugCellKind kind = m_model.Columns().value(index.column()).Kind;
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    switch (kind) {
    case TodoBugCellKind::Rating: {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const int stars = qBound(0, text.toInt(), TTodoBugGridModel::MaxRating);
        painter->save();
        painter->setPen(opt.palette.color(QPalette::Text));
        for (int i = 0; i < TTodoBugGridModel::MaxRating; ++i) {
            const QRect r(opt.rect.left() + i * StarWidth, opt.rect.top(), StarWidth,
                          opt.rect.height());
            painter->drawText(r, Qt::AlignCenter,
                              i < stars ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
        }
        painter->restore();
        return;
    }
    case TodoBugCellKind::Progress: {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionProgressBar bar;
        bar.rect = opt.rect.adjusted(1, 1, -1, -1);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = qBound(0, text.toInt(), 100);
        bar.text = QString::number(text.toInt());
        bar.textVisible = true;
        bar.state = opt.state | QStyle::State_Horizontal;
        bar.palette = opt.palette;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, opt.widget);
        return;
    }
    case TodoBugCellKind::Picture: {
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        if (text == QLatin1String("0")) {
            const QIcon icon =
                style->standardIcon(QStyle::SP_DialogDiscardButton, &opt, opt.widget);
            const int side = qMin(16, opt.rect.height() - 2);
            icon.paint(painter,
                       QRect(opt.rect.center() - QPoint(side / 2, side / 2), QSize(side, side)));
        }
        return;
    }
    default:
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    }
}

QWidget *TTodoBugCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    const TTodoBugGridModel::Column column = m_model.Columns().value(index.column());
    switch (column.Kind) {
    case TodoBugCellKind::Note: {
        auto *editor = new TTodoBugNoteEditor(parent);
        // The pop-up is as wide as the column.
        editor->SetPopupWidth(option.rect.width());
        connect(editor, &TTodoBugNoteEditor::Finished, this, [this, editor] {
            auto *self = const_cast<TTodoBugCellDelegate *>(this);
            emit self->commitData(editor);
        });
        return editor;
    }
    case TodoBugCellKind::Date: {
        auto *editor = new QDateEdit(parent);
        editor->setDisplayFormat(QStringLiteral("d-M-yyyy"));
        editor->setCalendarPopup(true);
        return editor;
    }
    case TodoBugCellKind::Choice: {
        auto *editor = new QComboBox(parent);
        editor->addItems(column.Choices);
        return editor;
    }
    case TodoBugCellKind::Progress: {
        auto *editor = new QSpinBox(parent);
        editor->setRange(0, 100);
        editor->setSingleStep(1);
        return editor;
    }
    case TodoBugCellKind::Rating:
    case TodoBugCellKind::Picture:
        return nullptr;
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void TTodoBugCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *note = qobject_cast<TTodoBugNoteEditor *>(editor)) {
        note->SetText(text);
    } else if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate d = TTodoBugGridModel::ParseDate(text);
        date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (auto *choice = qobject_cast<QComboBox *>(editor)) {
        const int i = choice->findText(text);
        if (i >= 0)
            choice->setCurrentIndex(i);
    } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
        spin->setValue(text.toInt());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TTodoBugCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    if (auto *note = qobject_cast<TTodoBugNoteEditor *>(editor))
        model->setData(index, note->Text());
    else if (auto *date = qobject_cast<QDateEdit *>(editor))
        model->setData(index, TTodoBugGridModel::DateText(date->date()));
    else if (auto *choice = qobject_cast<QComboBox *>(editor))
        model->setData(index, choice->currentText());
    else if (auto *spin = qobject_cast<QSpinBox *>(editor))
        model->setData(index, QString::number(spin->value()));
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

bool TTodoBugCellDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                       const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const TodoBugCellKind kind = m_model.Columns().value(index.column()).Kind;
        if (mouse->button() == Qt::LeftButton &&
            option.rect.contains(mouse->position().toPoint())) {
            if (kind == TodoBugCellKind::Rating) {
                const int x = mouse->position().toPoint().x() - option.rect.left();
                model->setData(index,
                               QString::number(RatingAt(x, index.data().toString().toInt())));
                return true;
            }
            if (kind == TodoBugCellKind::Picture) {
                emit DeleteClicked(index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
