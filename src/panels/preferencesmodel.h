#pragma once

#include <QList>
#include <QMap>
#include <QVariant>

class TSettingsStore;
struct TPreferenceRow;

// The preferences dialog's own copy of the settings it shows. It is read from
// the store when the dialog opens, edited by the dialog's controls, and written
// back in one batch on OK; until then the store does not change, so Cancel
// simply drops the copy.
class TPreferencesModel
{
public:
    // Reads every setting of the table from the store.
    void Load(const TSettingsStore &store);

    QVariant Value(const QString &name) const;
    // Sets a row's value; an option switched on clears the other options of
    // its group. Returns false for an unknown name or a value of the wrong kind.
    bool SetValue(const QString &name, const QVariant &value);

    // "Default...": every row with a "Default..." value takes it; the names
    // whose value changed, in table order.
    QStringList ResetToDefaults();

    // The store indices whose value differs from the store's.
    QList<int> Changed(const TSettingsStore &store) const;
    // Writes the changed values into the store; the written store indices.
    QList<int> Commit(TSettingsStore &store) const;

    // Whether a control is enabled under the dependent enabling rules.
    bool Enabled(const TPreferenceRow &row) const;

    // A value in the type the store keeps at index; invalid when it does not convert.
    static QVariant StoreValue(int index, const QVariant &value);

private:
    QMap<int, QVariant> m_values; // by store index
};
