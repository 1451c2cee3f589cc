#pragma once

#include "projects/xmlprojects.h"

#include <QList>
#include <QString>

#include <memory>

// The project manager's work without its window: a copy of the projects
// document, the list of rows over it and what the user chose. Nothing reaches
// the original document; Finish builds the new one in the list's order.
class TProjectManagerModel
{
public:
    enum TResult { Cancelled = 0, Rebuilt = 1, Load = 2, Closed = 3 };

    // current: the loaded project of projects, or nullptr.
    TProjectManagerModel(const TXMLProjectsType &projects, const IXMLProjectType *current);

    // The rows: each the position of its project in the copy.
    int RowCount() const { return m_rows.size(); }
    QString Caption(int row) const;
    TXMLProjectType *ProjectOfRow(int row) const;
    bool IsCurrentRow(int row) const;
    bool CanCloseProject() const { return m_currentIndex >= 0; }

    // A new project in the copy (creation time now, other times 0), without a row
    // until Accept is called for it.
    TXMLProjectType *NewProject();
    void AcceptNew(TXMLProjectType *project);
    void Delete(int row);
    int Duplicate(int row); // the new row
    void Sort();
    void Move(int from, int to);

    // The end of the dialog: "OK", "Open project" on a row, "Close project",
    // or "Cancel". Finish gives the code and, for codes 1 to 3, the new
    // document.
    void ChooseOpen(int row) { m_result = Load, m_openRow = row; }
    void ChooseClose() { m_result = Closed; }
    void ChooseOk()
    {
        if (m_result == Cancelled)
            m_result = Rebuilt;
    }

    struct TOutcome
    {
        int Result = Cancelled;
        std::unique_ptr<TXMLProjectsType> Projects;
        // Result 2: the project to load. For 1 to 3: where the project that was
        // loaded when the manager opened now is (-1: deleted).
        int LoadIndex = -1;
        int FormerCurrentIndex = -1;
    };
    TOutcome Finish();

private:
    std::unique_ptr<TXMLProjectsType> m_copy;
    QList<int> m_rows;
    int m_currentIndex = -1;
    bool m_currentDeleted = false;
    int m_result = Cancelled;
    int m_openRow = -1;
};
