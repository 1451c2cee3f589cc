#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

// A font setting: face, point size, platform colour (0x00BBGGRR) and style
// names ("fsBold", "fsItalic", "fsUnderline", "fsStrikeOut", comma separated).
struct TSettingsFont
{
    QString Name;
    int Size = 10;
    quint32 Color = 0;
    QString Style;
    bool operator==(const TSettingsFont &) const = default;
};
Q_DECLARE_METATYPE(TSettingsFont)

enum class TSettingKind { Bool, Int, Text, Color, Font };

// A typed key: reading or writing a setting with the wrong type does not compile.
template <TSettingKind K> struct TSettingKey
{
    int index;
};
using TBoolSetting = TSettingKey<TSettingKind::Bool>;
using TIntSetting = TSettingKey<TSettingKind::Int>;
using TTextSetting = TSettingKey<TSettingKind::Text>;
using TColorSetting = TSettingKey<TSettingKind::Color>;
using TFontSetting = TSettingKey<TSettingKind::Font>;

namespace SettingIndex {
enum : int {
#define VM_SETTING(kind, comp, prop, def) comp##_##prop,
#define VM_NAMED(kind, name, def) name,
#include "base/settingstable.inc"
#undef VM_SETTING
#undef VM_NAMED
    Count
};
// The stored control properties come first, then the named values.
inline constexpr int PropertyCount = LastProjectIdx;
} // namespace SettingIndex

// Settings::chkxDebugServer_Checked, Settings::LastProjectIdx, ...
namespace Settings {
#define VM_SETTING(kind, comp, prop, def)                                                          \
    inline constexpr T##kind##Setting comp##_##prop{SettingIndex::comp##_##prop};
#define VM_NAMED(kind, name, def) inline constexpr T##kind##Setting name{SettingIndex::name};
#include "base/settingstable.inc"
#undef VM_SETTING
#undef VM_NAMED
} // namespace Settings

// Where the main window was: position, size and the show state (1 normal,
// 2 minimised, 3 maximised, as the Windows edition stored it).
struct TWindowPlacement
{
    int Left = -1; // -1: not stored, centre the window
    int Top = -1;
    int Width = 989;
    int Height = 591;
    int ShowCmd = 1;
    bool operator==(const TWindowPlacement &) const = default;
};

// The one store of the program's settings. Every window reads and edits its
// settings here by key; a change is announced through changed(). Options that
// form one exclusive group (radio buttons) stay exclusive: checking one member
// clears the others.
class TSettingsStore : public QObject
{
    Q_OBJECT
public:
    explicit TSettingsStore(QObject *parent = nullptr);

    static int count() { return SettingIndex::Count; }
    static QString name(int index); // "chkxDebugServer_Checked"
    static TSettingKind kind(int index);
    static int indexOf(const QString &name); // -1 when unknown
    static QVariant defaultValue(int index);
    // The exclusive group a Bool setting belongs to (its members), or empty.
    static QList<int> groupOf(int index);

    bool value(TBoolSetting key) const { return m_values[key.index].toBool(); }
    int value(TIntSetting key) const { return m_values[key.index].toInt(); }
    QString value(TTextSetting key) const { return m_values[key.index].toString(); }
    quint32 value(TColorSetting key) const { return m_values[key.index].toUInt(); }
    TSettingsFont value(TFontSetting key) const
    {
        return m_values[key.index].value<TSettingsFont>();
    }

    void setValue(TBoolSetting key, bool v) { setVariant(key.index, v); }
    void setValue(TIntSetting key, int v) { setVariant(key.index, v); }
    void setValue(TTextSetting key, const QString &v) { setVariant(key.index, v); }
    void setValue(TColorSetting key, quint32 v) { setVariant(key.index, v); }
    void setValue(TFontSetting key, const TSettingsFont &v)
    {
        setVariant(key.index, QVariant::fromValue(v));
    }

    // Untyped access by index for the settings file and the preferences dialog;
    // setVariant converts to the setting's kind and returns false when it cannot.
    QVariant variant(int index) const { return m_values[index]; }
    bool setVariant(int index, const QVariant &value);

    TWindowPlacement placement() const { return m_placement; }
    void setPlacement(const TWindowPlacement &placement);

    void resetToDefaults();

signals:
    void changed(int index);
    void placementChanged();

private:
    std::vector<QVariant> m_values;
    TWindowPlacement m_placement;
};
