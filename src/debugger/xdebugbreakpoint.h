#pragma once

#include <QString>

#include <functional>

enum TXdebugBreakpointType : quint8 {
    xbtLine = 0,
    xbtCall = 1,
    xbtReturn = 2,
    xbtException = 3,
    xbtConditional = 4,
    xbtWatch = 5
};
extern const char *const TXdebugBreakpointTypeNames[6];

enum TXdebugBreakpointStateValue : quint8 { xbsEnabled = 0, xbsDisabled = 1 };
extern const char *const TXdebugBreakpointStateNames[2];

enum TXdebugBreakException {
    xbeWarning,
    xbeNotice,
    xbeStrictStandards,
    xbeParseError,
    xbeFatalError,
    xbeCatchableFatalError,
    xbeUnknownError
};
constexpr int XdebugBreakExceptionCount = 7;
// PHP error classes as the engine names them, by TXdebugBreakException.
extern const char *const XdebugExceptionNames[XdebugBreakExceptionCount];

enum TXdebugListEventType { xletAdded, xletRemoved, xletChanged };

// One breakpoint: a line in a local file, an error class, or a line with a condition.
// Every property change reports once through OnChange unless updates are suspended.
class TXdebugBreakpoint
{
public:
    TXdebugBreakpoint();
    ~TXdebugBreakpoint();
    TXdebugBreakpoint(const TXdebugBreakpoint &) = delete;
    TXdebugBreakpoint &operator=(const TXdebugBreakpoint &) = delete;

    // Copies everything but the id, reporting at most one change.
    void Assign(const TXdebugBreakpoint &source);

    TXdebugBreakpointType BreakpointType() const { return m_type; }
    void SetBreakpointType(TXdebugBreakpointType value);
    QString Filename() const { return m_filename; }
    void SetFilename(const QString &value);
    // 1-based.
    int Lineno() const { return m_lineno; }
    void SetLineno(int value);
    quint8 State() const { return m_state; }
    void SetState(quint8 value);
    bool Temporary() const { return m_temporary; }
    void SetTemporary(bool value);
    QString ExceptionName() const { return m_exceptionName; }
    void SetExceptionName(const QString &value);
    // PHP expression of a conditional breakpoint.
    QString Expression() const { return m_expression; }
    void SetExpression(const QString &value);

    int Id() const { return m_id; }

    void BeginUpdate();
    void EndUpdate(bool fire);
    void Changed();

    std::function<void(TXdebugBreakpoint *)> OnChange;

private:
    template <typename T> void set(T &field, const T &value);

    TXdebugBreakpointType m_type = xbtLine;
    QString m_filename;
    int m_lineno = 0;
    quint8 m_state = xbsEnabled;
    bool m_temporary = false;
    QString m_exceptionName;
    QString m_expression;
    int m_id;
    int m_updateCount = 0;
};
