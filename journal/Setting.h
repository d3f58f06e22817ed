#pragma once

#include <QString>

#include <optional>

namespace journal {

// Where the runner's journal is set: the "journal/address" of the settings file quiz-tools/
// quizrunner.conf (INI), looked for first in the system's scope (/etc/xdg on Linux, the
// ProgramData folder on Windows), which a pupil's account cannot change, then in the user's
// (~/.config, %APPDATA%). An empty value is as none.
struct AddressSetting
{
    enum class Scope { System, User };
    QString address;
    Scope scope = Scope::System;
};

std::optional<AddressSetting> configuredAddress();

// Writes the address into one scope's file (the system's needs the rights to write there);
// the Russian reason when it could not.
std::optional<QString> writeAddress(AddressSetting::Scope scope, const QString &address);

inline const QString SettingsOrganization = QStringLiteral("quiz-tools");
inline const QString SettingsApplication = QStringLiteral("quizrunner");
inline const QString AddressKey = QStringLiteral("journal/address");

} // namespace journal
