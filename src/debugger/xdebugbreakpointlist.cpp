/*
 * Owns the user's breakpoints and turns what happens to them into list events. Add hooks each
 * breakpoint's OnChange, so a later property change comes back through BreakpointChanged and
 * leaves as xletChanged, next to the added and removed events that Add and Delete send. Changes to
 * the break-on classes and image indexes go out separately through OnOptionsChange. Loading and
 * saving translate the list to and from project XML.
 */
#include "debugger/xdebugbreakpointlist.h"

#include "debugger/xdebugprojectxml.h"
#include "debugger/xdebugtypes.h"

#include <QDomDocument>

TXdebugBreakpointList::TXdebugBreakpointList()
{
    // The exception breakpoints stay outside m_items and get no OnChange, so they are neither
    // counted nor reported by the list. All classes start out selected.
    for (int i = 0; i < XdebugBreakExceptionCount; ++i) {
        m_exceptions[i] = std::make_unique<TXdebugBreakpoint>();
        m_exceptions[i]->SetBreakpointType(xbtException);
        m_exceptions[i]->SetExceptionName(QString::fromLatin1(XdebugExceptionNames[i]));
        m_breakOn.append(TXdebugBreakException(i));
    }
}

TXdebugBreakpointList::~TXdebugBreakpointList()
{
    OnListChange = nullptr;
    OnOptionsChange = nullptr;
}

int TXdebugBreakpointList::Add(TXdebugBreakpoint *breakpoint)
{
    m_items.emplace_back(breakpoint);
    // Hooked up before the notification, so a change that a listener makes in response is reported
    // too.
    breakpoint->OnChange = [this](TXdebugBreakpoint *b) { BreakpointChanged(b); };
    Notify(breakpoint, xletAdded);
    return Count() - 1;
}

void TXdebugBreakpointList::Delete(int index)
{
    // Taken out of the list first but kept alive until the method returns: listeners see a list
    // without the breakpoint and can still read its properties. Clearing OnChange stops changes
    // made meanwhile from being reported.
    std::unique_ptr<TXdebugBreakpoint> removed = std::move(m_items.at(index));
    m_items.erase(m_items.begin() + index);
    removed->OnChange = nullptr;
    Notify(removed.get(), xletRemoved);
}

void TXdebugBreakpointList::Clear()
{
    for (int i = Count() - 1; i >= 0; --i)
        Delete(i);
}

void TXdebugBreakpointList::ClearFile(const QString &file)
{
    // Backwards, because Delete shifts the items behind the removed one.
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_items.at(i)->Filename() == file)
            Delete(i);
    }
}

void TXdebugBreakpointList::Toggle(const QString &file, int line)
{
    for (int i = 0; i < Count(); ++i) {
        // Matches by position only, so a conditional or disabled breakpoint on the line is removed
        // as well.
        if (m_items.at(i)->Lineno() == line && m_items.at(i)->Filename() == file) {
            Delete(i);
            return;
        }
    }
    // Filled in before Add, while OnChange is unset, so listeners get one added event with the
    // final values.
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(file);
    b->SetLineno(line);
    Add(b);
}

void TXdebugBreakpointList::RenameFile(const QString &oldFile, const QString &newFile)
{
    for (const auto &b : m_items) {
        if (b->Filename() == oldFile)
            b->SetFilename(newFile);
    }
}

TXdebugBreakpoint *TXdebugBreakpointList::ExceptionBreakpoints(TXdebugBreakException kind) const
{
    return m_exceptions[kind].get();
}

void TXdebugBreakpointList::SetBreakOnExceptions(const BreakExceptions &value)
{
    m_breakOn.clear();
    // Walking the enumeration instead of the argument sorts the classes and drops duplicates:
    // fatal error, warning, warning becomes warning, fatal error.
    for (int i = 0; i < XdebugBreakExceptionCount; ++i) {
        if (value.contains(TXdebugBreakException(i)))
            m_breakOn.append(TXdebugBreakException(i));
    }
    if (OnOptionsChange)
        OnOptionsChange();
}

void TXdebugBreakpointList::setImage(int which, int value)
{
    m_imageIndex[which] = value;
    if (OnOptionsChange)
        OnOptionsChange();
}

void TXdebugBreakpointList::BreakpointChanged(TXdebugBreakpoint *breakpoint)
{
    Notify(breakpoint, xletChanged);
}

void TXdebugBreakpointList::Notify(TXdebugBreakpoint *breakpoint, TXdebugListEventType action)
{
    if (OnListChange)
        OnListChange(this, breakpoint, action);
}

void TXdebugBreakpointList::LoadFromProject(const QDomElement &debug)
{
    // Goes through Delete, so listeners get a removed event for each old breakpoint before the new
    // ones arrive.
    Clear();
    const QDomElement list = debug.firstChildElement(QStringLiteral("breakpoints"));
    for (QDomElement item = list.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        auto *b = new TXdebugBreakpoint;
        QString failure;
        const QString enabled = item.firstChildElement(QStringLiteral("enabled")).text();
        // Only "true", in upper or lower case, enables the breakpoint; a missing element or "1"
        // leaves it disabled.
        b->SetState(enabled.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? xbsEnabled
                                                                                     : xbsDisabled);
        b->SetFilename(item.firstChildElement(QStringLiteral("filename")).text());
        bool ok = false;
        const QString lineText = item.firstChildElement(QStringLiteral("lineno")).text();
        // A missing element gives an empty text, which fails to convert just like "abc" and leaves
        // the line at 0.
        const int line = lineText.trimmed().toInt(&ok);
        if (ok)
            b->SetLineno(line);
        else
            failure = QStringLiteral("'%1' is not a valid integer value").arg(lineText);
        if (failure.isEmpty()) {
            const QString condition = item.firstChildElement(QStringLiteral("condition")).text();
            if (!condition.isEmpty()) {
                b->SetBreakpointType(xbtConditional);
                b->SetExpression(condition);
            }
        }
        // The list owns the breakpoint from here on, so the throw below doesn't leak it. The items
        // after a bad one are not read.
        Add(b);
        if (!failure.isEmpty())
            throw EXdebugError(failure);
    }
}

void TXdebugBreakpointList::SaveToProject(QDomElement &debug) const
{
    QDomElement list = XdebugProjectList(debug, QStringLiteral("breakpoints"), true);
    for (const auto &b : m_items) {
        QDomElement item = debug.ownerDocument().createElement(QStringLiteral("item"));
        XdebugProjectAddText(item, QStringLiteral("enabled"),
                             b->State() == xbsEnabled ? QStringLiteral("True")
                                                      : QStringLiteral("False"));
        XdebugProjectAddText(item, QStringLiteral("filename"), b->Filename());
        XdebugProjectAddText(item, QStringLiteral("lineno"), QString::number(b->Lineno()));
        // The type itself is not written. On loading, an item with a condition becomes a
        // conditional breakpoint and one without becomes a line breakpoint.
        if (b->BreakpointType() == xbtConditional && !b->Expression().isEmpty())
            XdebugProjectAddText(item, QStringLiteral("condition"), b->Expression());
        list.appendChild(item);
    }
}
