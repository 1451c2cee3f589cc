// The state files of the settings folder (recent files, grid layouts and texts, colours,
// histories, templates, tool-bar and dock layouts, the reopened documents' places): any content of
// one of them (the first byte picks which) is read or set aside, and what was read is written and
// read back unchanged.

#include "fuzzsupport.h"

#include "app/settings/statefiles.h"
#include "app/settings/openedplaces.h"

#include <QFile>

namespace {

const char *const kFiles[] = {
    "mru.ini",         "debug_arguments.txt", "colors.txt",           "declarations_history.txt",
    "filebrowser.txt", "filelist_layout.dat", "LastOpenedFiles.txt",  "Toolbars.ini",
    "DockPanels.ini",  "php_default.txt",     "LastOpenedPlaces.txt",
};

struct Snapshot
{
    QStringList recent;
    QString toolbars, dockPanels;
    QStringList debugArguments, declarations, fileBrowser, lastOpened, lastPlaces;
    TCustomColors colors{};
    QByteArray fileListLayout;
    QMap<QString, QString> templates;

    explicit Snapshot(const TStateFiles &s)
        : recent(s.Recent.items())
        , toolbars(s.Toolbars.toText())
        , dockPanels(s.DockPanels.toText())
        , debugArguments(s.DebugArguments)
        , declarations(s.DeclarationsHistory)
        , fileBrowser(s.FileBrowser)
        , lastOpened(s.LastOpenedFiles)
        , lastPlaces(s.LastOpenedPlaces)
        , colors(s.Colors)
        , fileListLayout(s.FileListLayout)
        , templates(s.Templates)
    {}
    // The name of the first part that differs, empty when none does.
    QString differs(const Snapshot &o) const
    {
        const std::pair<const char *, bool> parts[] = {
            {"recent files", recent != o.recent},
            {"tool bars", toolbars != o.toolbars},
            {"dock panels", dockPanels != o.dockPanels},
            {"debug arguments", debugArguments != o.debugArguments},
            {"declarations", declarations != o.declarations},
            {"file browser", fileBrowser != o.fileBrowser},
            {"last opened files", lastOpened != o.lastOpened},
            {"last opened places", lastPlaces != o.lastPlaces},
            {"colours", colors != o.colors},
            {"file list layout", fileListLayout != o.fileListLayout},
            {"templates", templates != o.templates},
        };
        for (const auto &[name, differ] : parts)
            if (differ)
                return QLatin1String(name);
        return {};
    }
};

void loadAll(TStateFiles &state, const QString &folder, const QString &program)
{
    TDamagedFiles damaged;
    state.loadLayouts(folder, &damaged);
    state.loadTemplates(folder, &damaged);
    state.load(folder, program, &damaged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QString name = QLatin1String(kFiles[in.take() % std::size(kFiles)]);
    const QString folder = fuzz::freshFolder(QStringLiteral("settings"));
    const QString program = fuzz::freshFolder(QStringLiteral("program"));
    {
        QFile file(folder + QLatin1Char('/') + name);
        const QByteArray bytes = in.rest();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            fuzz::fail("statefiles", QStringLiteral("cannot write the input"));
    }
    TStateFiles first;
    loadAll(first, folder, program);

    const QString written = fuzz::freshFolder(QStringLiteral("written"));
    QStringList errors;
    const bool saved = first.save(written, &errors) && first.saveLayouts(written, &errors)
                       && first.saveTemplates(written, &errors);
    fuzz::check(saved, "statefiles", QStringLiteral("not saved: ") + errors.join(u'\n'));
    TStateFiles second;
    loadAll(second, written, program);
    const QString part = Snapshot(first).differs(Snapshot(second));
    fuzz::check(part.isEmpty(), "statefiles",
                QStringLiteral("%1 read back differently from %2").arg(part, name));
    // The places that read are written as they read: reading their lines gives them again.
    const QList<TOpenedPlace> places = TOpenedPlaces::Parse(first.LastOpenedPlaces);
    fuzz::check(TOpenedPlaces::Parse(TOpenedPlaces::Lines(places)) == places, "statefiles",
                QStringLiteral("places read back differently"));
    return 0;
}
