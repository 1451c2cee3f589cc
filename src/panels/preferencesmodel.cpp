/*
 * Keeps an editable copy of the settings as a map from store index to value, with values passed
 * through StoreValue() so that they compare equal to the store's when nothing has changed. Load()
 * must come first, as it fills the map; SetValue() and ResetToDefaults() then change the copy, and
 * Commit() writes back just what Changed() finds. Row names are turned into indices by
 * PreferenceTable, whose negative index stands for a row without a store key.
 */
#include "panels/preferencesmodel.h"

#include "base/settingsstore.h"
#include "panels/preferencestable.h"

// An invalid result signals a refused value; SetValue() relies on that.
QVariant TPreferencesModel::StoreValue(int index, const QVariant &value)
{
    bool ok = true;
    switch (TSettingsStore::kind(index)) {
    case TSettingKind::Bool:
        return value.canConvert<bool>() ? QVariant(value.toBool()) : QVariant();
    case TSettingKind::Int: {
        const int v = value.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case TSettingKind::Text:
        return value.toString();
    case TSettingKind::Color: {
        // Read as 64 bits so that the upper half of the quint32 range converts too; 4294967295
        // would not fit an int.
        const qlonglong v = value.toLongLong(&ok);
        return ok ? QVariant(quint32(v)) : QVariant();
    }
    case TSettingKind::Font:
        return value.canConvert<TSettingsFont>() ? QVariant::fromValue(value.value<TSettingsFont>())
                                                 : QVariant();
    }
    return {};
}

void TPreferencesModel::Load(const TSettingsStore &store)
{
    m_values.clear();
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        const int index = PreferenceTable::StoreIndex(row);
        if (index >= 0)
            m_values.insert(index, StoreValue(index, store.variant(index)));
    }
}

QVariant TPreferencesModel::Value(const QString &name) const
{
    const TPreferenceRow *row = PreferenceTable::Find(name);
    if (!row)
        return {};
    // A negative index is not in the map, so such a row gives an invalid value.
    return m_values.value(PreferenceTable::StoreIndex(*row));
}

bool TPreferencesModel::SetValue(const QString &name, const QVariant &value)
{
    const TPreferenceRow *row = PreferenceTable::Find(name);
    const int index = row ? PreferenceTable::StoreIndex(*row) : -1;
    if (index < 0)
        return false;
    // Converted as the store converts, so a wrong type is refused here and not
    // first at OK, and an unchanged value compares equal to the store's.
    const QVariant converted = StoreValue(index, value);
    if (!converted.isValid())
        return false;
    m_values[index] = converted;
    // Switching an option on clears the rest of its group; switching one off leaves the others
    // alone. Members that Load() did not read are passed over, so Commit() does not write them.
    if (row->kind == TPreferenceKind::Choice && converted.toBool())
        for (int member : TSettingsStore::groupOf(index))
            if (member != index && m_values.contains(member))
                m_values[member] = false;
    return true;
}

QStringList TPreferencesModel::ResetToDefaults()
{
    QStringList changed;
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        const QVariant reset = PreferenceTable::ResetValue(row);
        if (!reset.isValid())
            continue;
        const int index = PreferenceTable::StoreIndex(row);
        // The index needs no test, since a valid ResetValue() implies a store key.
        const QVariant value = StoreValue(index, reset);
        if (m_values.value(index) != value) {
            m_values[index] = value;
            changed << QLatin1String(row.name);
        }
    }
    return changed;
}

QList<int> TPreferencesModel::Changed(const TSettingsStore &store) const
{
    QList<int> changed;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (StoreValue(it.key(), store.variant(it.key())) != it.value())
            changed << it.key();
    return changed;
}

QList<int> TPreferencesModel::Commit(TSettingsStore &store) const
{
    // Taken before the first write, because writing one option can change others in the store.
    const QList<int> changed = Changed(store);
    // Options first switched off, then on: the store keeps groups exclusive, so
    // the order must not switch the chosen option off again.
    for (int index : changed)
        if (!(m_values.value(index).metaType().id() == QMetaType::Bool &&
              m_values.value(index).toBool()))
            store.setVariant(index, m_values.value(index));
    for (int index : changed)
        if (m_values.value(index).metaType().id() == QMetaType::Bool &&
            m_values.value(index).toBool())
            store.setVariant(index, m_values.value(index));
    return changed;
}

bool TPreferencesModel::Enabled(const TPreferenceRow &row) const
{
    if (!row.enabledBy)
        return true;
    const TPreferenceRow *governing = PreferenceTable::Find(QLatin1String(row.enabledBy));
    // Uses the edited copy, so a switch takes effect before OK. Just one level is followed, and an
    // unknown governing name leaves the control enabled.
    return !governing || Value(QLatin1String(governing->name)).toBool();
}
