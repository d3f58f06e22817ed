/*
 * Finds and stores the journal's address in two INI files, the system's and the user's. Reading
 * tries the system's first, so an address there wins over the user's; writing goes to the file of
 * the scope it is given.
 */
#include "Setting.h"

#include <QSettings>

namespace journal {

namespace {

QSettings::Scope qtScope(AddressSetting::Scope scope)
{
    return scope == AddressSetting::Scope::System ? QSettings::SystemScope : QSettings::UserScope;
}

} // namespace

std::optional<AddressSetting> configuredAddress()
{
    for (const AddressSetting::Scope scope : {AddressSetting::Scope::System, AddressSetting::Scope::User}) {
        // A user-scope QSettings falls back to the system file; each scope is read alone here.
        QSettings settings(QSettings::IniFormat, qtScope(scope), SettingsOrganization, SettingsApplication);
        settings.setFallbacksEnabled(false);
        // Trimmed before the test, so a value of spaces in the system's file does not hide the
        // user's.
        const QString address = settings.value(AddressKey).toString().trimmed();
        if (!address.isEmpty())
            return AddressSetting{address, scope};
    }
    return std::nullopt;
}

std::optional<QString> writeAddress(AddressSetting::Scope scope, const QString &address)
{
    QSettings settings(QSettings::IniFormat, qtScope(scope), SettingsOrganization, SettingsApplication);
    settings.setFallbacksEnabled(false);
    settings.setValue(AddressKey, address);
    // Writes the file now: setValue alone changes memory, and status() would not yet show a failed
    // write.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("Настройку журнала не записать в %1.").arg(settings.fileName());
    return std::nullopt;
}

} // namespace journal
