#pragma once

#include "app/api/mainwindowhost.h"

#include <QDockWidget>
#include <QPointer>

#include <functional>
#include <memory>

// A part's dock panel made on first need (IMainWindowHost::AddDockPanel with a
// maker): when its dock first shows, or when the part first reaches for it through
// Get. The maker builds the panel and does the wiring that concerns the panel alone;
// what the panel shows it reads when it is made. The part's other objects reach the
// panel through Get, or through Made where a panel not made yet has nothing to do.
template <class T> class TDeferredPanel
{
public:
    TDeferredPanel(IMainWindowHost &host, const QString &name, const QString &caption,
                   std::function<T *()> make)
        : m_host(host)
        , m_state(std::make_shared<State>())
    {
        m_state->make = std::move(make);
        m_dock = host.AddDockPanel(name, caption, [state = m_state]() -> QWidget * {
            state->panel = state->make();
            state->make = nullptr;
            return state->panel;
        });
    }
    TDeferredPanel(const TDeferredPanel &) = delete;
    TDeferredPanel &operator=(const TDeferredPanel &) = delete;

    // The panel, made now if it was not.
    T *Get()
    {
        if (!m_state->panel && m_dock)
            m_host.MakeDockPanel(m_dock);
        return m_state->panel;
    }
    // The panel where it is made; none otherwise.
    T *Made() const { return m_state->panel; }
    QDockWidget *Dock() const { return m_dock; }

private:
    struct State
    {
        std::function<T *()> make;
        QPointer<T> panel;
    };
    IMainWindowHost &m_host;
    std::shared_ptr<State> m_state;
    QPointer<QDockWidget> m_dock;
};
