#pragma once

// Qt's model tester attached to a model for the length of a test: every rule the
// model breaks while rows are added, removed, renamed, sorted or reloaded is
// gathered as the tester's warning and read back through Failures().

#include "loadedrowschecker.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace testsupport {

class ModelChecker
{
public:
    ModelChecker() { install(); }
    explicit ModelChecker(QAbstractItemModel *model)
    {
        install();
        Attach(model);
    }
    ~ModelChecker()
    {
        m_testers.clear();
        m_loaded.clear();
        if (--state().users == 0)
            qInstallMessageHandler(state().previous);
    }
    ModelChecker(const ModelChecker &) = delete;
    ModelChecker &operator=(const ModelChecker &) = delete;

    // Checks model from now on, until the checker goes.
    void Attach(QAbstractItemModel *model)
    {
        if (!model)
            return;
        state().models << model;
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning));
        // A widget that owns its model (QTreeWidget, QListWidget) empties it while
        // being destroyed, when the model can no longer be asked: its check ends
        // first.
        QObject *owner = model->parent();
        if (owner && owner->isWidgetType()) {
            QAbstractItemModelTester *tester = m_testers.back().get();
            QObject::connect(owner, &QObject::destroyed, &m_context, [this, tester] {
                std::erase_if(m_testers, [tester](const auto &t) { return t.get() == tester; });
            });
        }
    }
    // Checks model and, through its proxies, the models beneath it.
    void AttachWithSources(QAbstractItemModel *model)
    {
        for (QAbstractItemModel *m = model; m;) {
            Attach(m);
            auto *proxy = qobject_cast<QAbstractProxyModel *>(m);
            m = proxy ? proxy->sourceModel() : nullptr;
        }
    }
    // Checks model by the same rules over the rows it has loaded, never asking for
    // more (see loadedrowschecker.h): for models that list the file system.
    void AttachLoaded(QAbstractItemModel *model)
    {
        if (!model)
            return;
        for (const auto &checker : m_loaded)
            if (checker->Model() == model)
                return;
        m_loaded.push_back(std::make_unique<LoadedRowsChecker>(
            model, [](const QString &text) { state().failures << text; }));
    }
    // Checks the loaded rows of the model view shows, and of each model that
    // takes its place (a reload that makes a new model drops the old one).
    void AttachLoadedShownBy(QAbstractItemView *view)
    {
        AttachLoaded(view->model());
        const QPointer<QAbstractItemView> shown = view;
        QObject::connect(view->model(), &QObject::destroyed, &m_context, [this, shown] {
            std::erase_if(m_loaded, [](const auto &checker) { return !checker->Model(); });
            // A view whose model went shows Qt's empty one: nothing to follow.
            if (shown && shown->model() && !shown->model()->inherits("QEmptyItemModel"))
                AttachLoadedShownBy(shown);
        });
    }
    // The broken rules seen since the checker was made (or last cleared).
    static QStringList Failures() { return state().failures; }
    static void Clear() { state().failures.clear(); }

private:
    struct State
    {
        QtMessageHandler previous = nullptr;
        int users = 0;
        QStringList failures;
        QList<QPointer<QAbstractItemModel>> models;
    };
    static State &state()
    {
        static State s;
        return s;
    }
    // Qt's own QTreeWidget model gives a row's children under each of its cells,
    // which the tester reports as "childIndex != childIndex1" for any tree whose
    // first row has children. The report is set aside when no other model being
    // checked breaks that rule.
    static bool secondCellHasTheFirstsChildren(const QAbstractItemModel *model)
    {
        const QModelIndex first = model->index(0, 0);
        const QModelIndex second = model->index(0, 1);
        if (!first.isValid() || !second.isValid() || !model->hasChildren(first))
            return false;
        return model->index(0, 0, first) == model->index(0, 0, second);
    }
    static bool treeWidgetQuirk(const QString &text)
    {
        if (!text.contains(QLatin1String("childIndex != childIndex1")))
            return false;
        for (const QPointer<QAbstractItemModel> &model : std::as_const(state().models))
            if (model && !model->inherits("QTreeModel") && secondCellHasTheFirstsChildren(model))
                return false;
        return true;
    }
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && context.category &&
            QByteArray(context.category).startsWith("qt.modeltest")) {
            if (!treeWidgetQuirk(text))
                state().failures << text;
        } else if (state().previous)
            state().previous(type, context, text);
    }
    static void install()
    {
        if (state().users++ == 0) {
            state().failures.clear();
            state().models.clear();
            state().previous = qInstallMessageHandler(collect);
        }
    }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
    std::vector<std::unique_ptr<LoadedRowsChecker>> m_loaded;
    QObject m_context;
};

} // namespace testsupport
