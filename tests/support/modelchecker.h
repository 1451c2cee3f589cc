#pragma once

// Qt's model tester attached to a model for the length of a test: every rule the
// model breaks while rows are added, removed, renamed, sorted or reloaded is
// gathered as the tester's warning and read back through Failures().

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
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
        m_testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning));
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
    };
    static State &state()
    {
        static State s;
        return s;
    }
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && context.category &&
            QByteArray(context.category).startsWith("qt.modeltest"))
            state().failures << text;
        else if (state().previous)
            state().previous(type, context, text);
    }
    static void install()
    {
        if (state().users++ == 0) {
            state().failures.clear();
            state().previous = qInstallMessageHandler(collect);
        }
    }

    std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
};

} // namespace testsupport
