#pragma once

#include "Command.h"

#include <QIODevice>
#include <QString>

#include <functional>
#include <utility>

namespace quiztool {

// Where a command puts its result: standard output for "-" or no name, or else a file that
// is replaced whole or not at all, and only with --force if it is there already.
class Output
{
public:
    Output(Session &s, QString path, bool force) : m_s(s), m_path(std::move(path)), m_force(force) {}

    bool toStdout() const { return m_path.isEmpty() || m_path == u"-"; }
    const QString &path() const { return m_path; }

    // Checked before the work, so that nothing is done in vain.
    bool allowed();

    // Writes what write() puts on the device (false when a write failed, after saying why): to
    // standard output, or into the file, which then holds all of it or is left as it was. What
    // write() itself throws is no failure to write and reaches the caller as it was thrown.
    bool write(const std::function<bool(QIODevice &)> &write);

private:
    Session &m_s;
    QString m_path;
    bool m_force;
};

} // namespace quiztool
