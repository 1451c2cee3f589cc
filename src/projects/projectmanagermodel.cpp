/*
 * Edits a project list apart from the document it came from. The constructor clones that document,
 * and m_rows holds positions in the clone in display order. Deleting, sorting and moving touch
 * only m_rows, while new and duplicated projects are added to the clone, so the stored positions
 * stay valid. Finish walks the rows, imports their elements into a fresh document and works out
 * the result from the user's choice and the fate of the loaded project.
 */
#include "projects/projectmanagermodel.h"

#include "projects/projectsfile.h"

#include <algorithm>

TProjectManagerModel::TProjectManagerModel(const TXMLProjectsType &projects,
                                           const IXMLProjectType *current)
    : m_copy(ProjectsFile::CloneProjects(projects))
{
    // The position is taken from the original, to which current belongs; the clone keeps the
    // project order, so the same number holds there.
    const int currentIndex = projects.IndexOf(current);
    for (int i = 0; i < m_copy->Count(); ++i)
        m_rows << i;
    m_currentIndex = currentIndex;
}

QString TProjectManagerModel::Caption(int row) const
{
    const TXMLProjectType *p = ProjectOfRow(row);
    return p ? p->Name() : QString();
}

TXMLProjectType *TProjectManagerModel::ProjectOfRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_copy->Project(m_rows[row]) : nullptr;
}

bool TProjectManagerModel::IsCurrentRow(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row] == m_currentIndex;
}

TXMLProjectType *TProjectManagerModel::NewProject()
{
    // A project that never reaches AcceptNew stays in the copy without a row, and Finish leaves it
    // out.
    TXMLProjectType *p = m_copy->Add();
    p->SetCreateTime(QDateTime::currentDateTime());
    p->SetLastOpenTime(QDateTime());
    p->SetTotalOpenTime(0);
    return p;
}

void TProjectManagerModel::AcceptNew(TXMLProjectType *project)
{
    const int index = m_copy->IndexOf(project);
    if (index >= 0 && !m_rows.contains(index))
        m_rows << index;
}

void TProjectManagerModel::Delete(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (m_rows[row] == m_currentIndex) {
        m_currentIndex = -1;
        m_currentDeleted = true;
    }
    m_rows.removeAt(row);
}

int TProjectManagerModel::Duplicate(int row)
{
    TXMLProjectType *source = ProjectOfRow(row);
    if (!source)
        return -1;
    QDomElement copy = source->Element().cloneNode(true).toElement();
    QDomElement root = m_copy->Root();
    root.appendChild(copy);
    TXMLProjectType *p = m_copy->Project(m_copy->Count() - 1);
    p->SetName(QStringLiteral("Copy of ") + source->Name());
    m_rows << m_copy->Count() - 1;
    return m_rows.size() - 1;
}

void TProjectManagerModel::Sort()
{
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](int a, int b) {
        return m_copy->Project(a)->Name().compare(m_copy->Project(b)->Name(), Qt::CaseInsensitive) <
               0;
    });
}

void TProjectManagerModel::Move(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size())
        return;
    m_rows.move(from, to);
}

TProjectManagerModel::TOutcome TProjectManagerModel::Finish()
{
    TOutcome out;
    out.Result = m_result;
    // OK after deleting the loaded project becomes Closed; an explicit Load stays Load.
    if (m_currentDeleted && out.Result == Rebuilt)
        out.Result = Closed;
    if (out.Result == Cancelled)
        return out;
    out.Projects = ProjectsFile::NewProjects();
    QDomElement root = out.Projects->Root();
    for (int row = 0; row < m_rows.size(); ++row) {
        root.appendChild(
            out.Projects->Document().importNode(m_copy->Project(m_rows[row])->Element(), true));
        if (m_rows[row] == m_currentIndex && out.FormerCurrentIndex < 0)
            out.FormerCurrentIndex = row;
    }
    if (out.Result == Load && m_openRow >= 0)
        out.LoadIndex = m_openRow;
    // With m_rows 4, 2 and m_currentIndex 2, FormerCurrentIndex is 1, so OK returns Load with
    // LoadIndex 1: the loaded project at its new place.
    if (out.Result == Rebuilt && out.FormerCurrentIndex >= 0) {
        out.Result = Load;
        out.LoadIndex = out.FormerCurrentIndex;
    }
    return out;
}
