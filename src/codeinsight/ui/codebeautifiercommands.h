#pragma once

#include "codeinsight/beautifier/codeformatprofiles.h"
#include "codeinsight/beautifier/vmwebcodeformat.h"
#include "codeinsight/ui/cfprogressform.h"

#include <QObject>
#include <QPointer>

#include <functional>

class IHostDocument;
class IMainWindowHost;

// The main window's PHP beautifier: its commands (PHP > "Code Beautifier for PHP" and the
// PHP toolbar), the profiles document loaded at start and saved at exit, and the progress
// window of long runs.
class TCodeBeautifierCommands : public QObject
{
    Q_OBJECT
public:
    explicit TCodeBeautifierCommands(IMainWindowHost &host);
    ~TCodeBeautifierCommands() override;

    // The profiles file: read at start (a damaged one is kept aside as ".bak" and the
    // "Default" profile used), written at exit when it changed.
    void LoadProfiles(const QString &fileName);
    void SaveProfiles(const QString &fileName);

    enum class TFormatResult { Formatted, Unchanged, Failed };
    // Formats one document as one undo step; a failure brings it to the front and says so.
    TFormatResult FormatDocument(IHostDocument *document);
    void FormatCurrent();
    void FormatAll();
    // The profiles dialog, then the formatting it asked for.
    void Configure();

    TVmWebCodeFormat &Beautifier() { return VmWebCodeFormat; }
    TXMLCodeFormatType &Profiles() { return m_profiles; }
    TCFProgressForm *ProgressForm() const { return m_progress; }

    // The window's boxes, replaceable by tests: the error of a failed run and the warning
    // about a damaged profiles file.
    std::function<void(const QString &message)> ShowError;
    std::function<void(const QString &message)> ShowWarning;
    // Runs the profiles dialog; replaceable by tests.
    std::function<int(TXMLCodeFormatType document, const QByteArrayList &lines)> RunDialog;

private:
    void progress(TCodeFormatCallbackType type, int position, int max);

    IMainWindowHost &m_host;
    TVmWebCodeFormat VmWebCodeFormat;
    TXMLCodeFormatType m_profiles;
    QByteArray m_loadedXml;
    QPointer<TCFProgressForm> m_progress;
};
