#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// The answers a test scripts for one kind of question a fake is asked: the queued answers
// in order, then the fallback for every further question. Each question is kept in
// `asked`, so a test checks what the user would have read.
template<typename T>
struct ScriptedAnswers
{
    QList<T> answers;
    T fallback{};
    QStringList asked;

    // From now on every question gets this answer.
    void always(const T &a)
    {
        answers.clear();
        fallback = a;
    }
    // Queues answers for the next questions, in order.
    void then(std::initializer_list<T> next)
    {
        for (const T &a : next)
            answers.append(a);
    }
    T answer(const QString &question)
    {
        asked << question;
        return answers.isEmpty() ? fallback : answers.takeFirst();
    }
};

} // namespace testsupport
