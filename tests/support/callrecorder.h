#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// What a fake service was asked, in order: one "Method arg..." entry per call, the
// arguments separated by blanks. A test checks the whole list, or only the calls of the
// methods it is about.
struct CallRecorder
{
    QStringList calls;

    void record(const QString &method, const QStringList &args = {})
    {
        calls << (args.isEmpty() ? method
                                 : method + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
    }
    // The calls of the named methods, in order.
    QStringList callsOf(std::initializer_list<const char *> methods) const
    {
        QStringList out;
        for (const QString &call : calls) {
            const QString method = call.section(QLatin1Char(' '), 0, 0);
            for (const char *m : methods) {
                if (method == QLatin1String(m)) {
                    out << call;
                    break;
                }
            }
        }
        return out;
    }
    int countOf(const char *method) const { return int(callsOf({method}).size()); }
};

} // namespace testsupport
