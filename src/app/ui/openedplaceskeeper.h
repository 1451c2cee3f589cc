#pragma once

#include "app/settings/openedplaces.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class TDocumentTabs;
class TMainChildForm;

// Brings the documents a start reopens back to where they were left: each caret and
// the lines in view as its window appears, and the document that was in front back in
// front; and tells where the open documents stand, for the next start.
class TOpenedPlacesKeeper : public QObject
{
    Q_OBJECT
public:
    explicit TOpenedPlacesKeeper(TDocumentTabs *documents);

    // The places of the last run, applied to the documents of those names whose windows
    // appear from now on (each once).
    void Restore(const QList<TOpenedPlace> &places);
    // The places of the documents named (in that order), the one in front marked; a
    // document still loading keeps the place it was to be given.
    QList<TOpenedPlace> Places(const QStringList &names) const;

private:
    void windowCreated(TMainChildForm *form);

    TDocumentTabs *m_documents;
    QHash<QString, TOpenedPlace> m_waiting; // by document key
    QString m_active;                       // the key of the document to bring in front
    QPointer<TMainChildForm> m_activeForm;
};
