// The state files of the settings folder (recent files, colours, histories, the file
// list's layout, templates, the toolbar and dock layouts, the reopened documents'
// places): any content of one of them (the first byte picks which) is read or set
// aside, and what was read is written and read back unchanged.

#include "fuzzsupport.h"

#include "app/settings/docklayoutfile.h"
#include "app/settings/openedplaces.h"
#include "app/settings/statefiles.h"
#include "app/settings/toolbarlayoutfile.h"
#include "base/safefile.h"

#include <QFile>

namespace {

// The first input byte modulo the 11 entries picks the file: byte 13 gives index 2, colors.txt.
// Reordering or inserting names sends stored inputs to other files.
const char *const kFiles[] = {
    "mru.ini",         "debug_arguments.txt", "colors.txt",          "declarations_history.txt",
    "filebrowser.txt", "filelist_layout.dat", "LastOpenedFiles.txt", "php_default.txt",
    "Toolbars.ini",    "DockPanels.ini",      "LastOpenedPlaces.txt",
};

// Everything the readers took from a folder.
struct Loaded
{
    TStateFiles state;
    TToolbarLayoutFile toolbars;
    // Empty means no dock layout was read, and then none is written back either.
    QByteArray dock;
};

// A comparable copy of what a load gave. A new part of the state has to be added to the
// constructor and to differs as well, or a change in it goes unnoticed.
struct Snapshot
{
    QStringList recent;
    QStringList debugArguments, declarations, fileBrowser, lastOpened, lastPlaces;
    TCustomColors colors{};
    QByteArray fileListLayout;
    QMap<QString, QString> templates;
    QByteArray toolbars, dock;

    Snapshot(const Loaded &l, const QString &folder)
        : recent(l.state.Recent.items())
        , debugArguments(l.state.DebugArguments)
        , declarations(l.state.DeclarationsHistory)
        , fileBrowser(l.state.FileBrowser)
        , lastOpened(l.state.LastOpenedFiles)
        , lastPlaces(l.state.LastOpenedPlaces)
        , colors(l.state.Colors)
        , fileListLayout(l.state.FileListLayout)
        , templates(l.state.Templates)
        , dock(l.dock)
    {
        // The toolbar layout as its writer puts it.
        const QString path = folder + QStringLiteral("/toolbars-snapshot.ini");
        // Both snapshots of a run write to this same path, so the bytes are read into the member
        // at once, before the other snapshot overwrites the file.
        l.toolbars.Write(path);
        toolbars = TSafeFile::read(path);
    }
    // The name of the first part that differs, empty when none does.
    QString differs(const Snapshot &o) const
    {
        // The order here decides which part is named when several differ.
        const std::pair<const char *, bool> parts[] = {
            {"recent files", recent != o.recent},
            {"debug arguments", debugArguments != o.debugArguments},
            {"declarations", declarations != o.declarations},
            {"file browser", fileBrowser != o.fileBrowser},
            {"last opened files", lastOpened != o.lastOpened},
            {"last opened places", lastPlaces != o.lastPlaces},
            {"colours", colors != o.colors},
            {"file list layout", fileListLayout != o.fileListLayout},
            {"templates", templates != o.templates},
            {"toolbars", toolbars != o.toolbars},
            {"dock panels", dock != o.dock},
        };
        for (const auto &[name, differ] : parts)
            if (differ)
                return QLatin1String(name);
        return {};
    }
};

// What the readers report as damaged is collected and dropped, since setting a file aside is an
// accepted outcome here. Both loads of a run get the same program folder, so that a difference
// between them comes from the settings folder alone.
void loadAll(Loaded &loaded, const QString &folder, const QString &program)
{
    TDamagedFiles damaged;
    loaded.state.loadTemplates(folder, &damaged);
    loaded.state.load(folder, program, &damaged);
    loaded.toolbars.Read(folder + QLatin1Char('/') + TToolbarLayoutFile::FileName(), &damaged);
    loaded.dock =
        TDockLayoutFile::Read(folder + QLatin1Char('/') + TDockLayoutFile::FileName(), &damaged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // The choosing byte has to be taken before rest() is called below, so that it does not become
    // part of the file's content.
    const QString name = QLatin1String(kFiles[in.take() % std::size(kFiles)]);
    const QString folder = fuzz::freshFolder(QStringLiteral("settings"));
    const QString program = fuzz::freshFolder(QStringLiteral("program"));
    {
        // The block ends the QFile's life, which flushes and closes it before loadAll opens the
        // same path.
        QFile file(folder + QLatin1Char('/') + name);
        const QByteArray bytes = in.rest();
        // A short write would test other bytes than the input, so it stops the run.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fuzz::fail("statefiles", QStringLiteral("cannot write the input"));
    }
    Loaded first;
    loadAll(first, folder, program);

    // A folder of its own, so that the second load sees what the writers put there and not the
    // input file.
    const QString written = fuzz::freshFolder(QStringLiteral("written"));
    QStringList errors;
    QString error;
    // The && chain stops at the first failure: later writers are not run, and the message below
    // tells of that failure alone.
    bool saved = first.state.save(written, &errors) && first.state.saveTemplates(written, &errors);
    saved = saved && first.toolbars.Write(
                         written + QLatin1Char('/') + TToolbarLayoutFile::FileName(), &error);
    // With an empty layout no file is written, and the second load must then come out empty too
    // for the snapshots to agree.
    if (!first.dock.isEmpty())
        saved = saved &&
                TDockLayoutFile::Write(written + QLatin1Char('/') + TDockLayoutFile::FileName(),
                                       first.dock, &error);
    fuzz::check(saved, "statefiles", QStringLiteral("not saved: ") + errors.join(u'\n') + error);
    Loaded second;
    loadAll(second, written, program);
    const QString snapshots = fuzz::freshFolder(QStringLiteral("snapshots"));
    // The part named can belong to another file than the input's, so the message gives both.
    const QString part = Snapshot(first, snapshots).differs(Snapshot(second, snapshots));
    fuzz::check(part.isEmpty(), "statefiles",
                QStringLiteral("%1 read back differently from %2").arg(part, name));
    // The places that read are written as they read: reading their lines gives them again.
    const QList<TOpenedPlace> places = TOpenedPlaces::Parse(first.state.LastOpenedPlaces);
    // Parsed places are compared, not text: Lines may spell a place differently from the input as
    // long as Parse gives the same place again.
    fuzz::check(TOpenedPlaces::Parse(TOpenedPlaces::Lines(places)) == places, "statefiles",
                QStringLiteral("places read back differently"));
    return 0;
}
