#pragma once

#include "base/damagedfiles.h"
#include "projects/xmlprojects.h"

#include <QString>
#include <QStringList>

#include <memory>

// Reading and making projects documents; failures raise EVelmoraError with the
// parser's message.
namespace ProjectsFile {

inline constexpr const char *kFileName = "velmora_projects.xml";
inline constexpr const char *kOldFileName = "projects.xml";
inline constexpr const char *kKeptOldFileName = "projects_old.xml";

// Binds the root "projects" of a parsed document.
std::unique_ptr<TXMLProjectsType> GetProjects(const QDomDocument &document);
std::unique_ptr<TXMLProjectsType> LoadProjects(const QString &fileName);
std::unique_ptr<TXMLProjectsType> LoadProjectsFromData(const QByteArray &data);
std::unique_ptr<TXMLProjectsType> NewProjects();
// A separate document holding a copy of the whole given one.
std::unique_ptr<TXMLProjectsType> CloneProjects(const TXMLProjectsType &projects);
// Converts the older layout ("projects.xml") into a new document; the caller
// saves it. A project item whose flag or number is empty or unreadable is left
// out (a filter item, a breakpoint), not the whole file.
std::unique_ptr<TXMLProjectsType> UpgradeProjectsV2(const QString &fileName);
std::unique_ptr<TXMLProjectsType> UpgradeProjectsV2FromData(const QByteArray &data);

// A new workspace item id.
QString NewItemId();

// What the main window finds in its settings folder at start.
struct TStartup
{
    std::unique_ptr<TXMLProjectsType> Projects;
    // Texts to tell the user, once.
    QStringList Problems;
    // False when the file on disk could not be moved aside: the list in memory
    // is empty and must not replace it.
    bool SaveAllowed = true;
};
// Upgrades an older file when no current one exists (the older file is then
// kept as "projects_old.xml"), then loads the current file. A file that cannot
// be parsed is kept as ".bak" and the run starts with an empty list; it is recorded
// in Damaged when given, else told in Problems.
TStartup Open(const QString &settingsFolder, TDamagedFiles *damaged = nullptr);
// Writes the document at the end of the run; false (with error) on failure.
bool Save(TXMLProjectsType &projects, const QString &settingsFolder, QString *error = nullptr);

} // namespace ProjectsFile
