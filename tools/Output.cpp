#include "Output.h"

#include "SystemErrors.h"

#include "common/TestFile.h"
#include "platform/core/Errors.h"
#include "platform/core/SafeSave.h"

#include <QFileInfo>

#include <exception>

namespace quiztool {

bool Output::allowed()
{
    if (toStdout())
        return true;
    const QFileInfo info(m_path);
    if (quiz::isSpecialFile(m_path) || info.isDir()) {
        m_s.fail(Failure, QStringLiteral("«%1» — не обычный файл; для стандартного вывода укажите «-o -»").arg(m_path));
        return false;
    }
    if (info.exists() && !m_force) {
        m_s.fail(Failure, QStringLiteral("файл «%1» уже есть; чтобы заменить его, добавьте --force").arg(m_path));
        return false;
    }
    return true;
}

bool Output::write(const std::function<bool(QIODevice &)> &write)
{
    if (toStdout()) {
        if (write(m_s.console.out))
            return true;
        m_s.fail(Failure, QStringLiteral("не удаётся записать в стандартный вывод: %1")
                              .arg(reasonInRussian(m_s.console.out.errorString())));
        return false;
    }
    // How far the write came, and a chunk more that it was writing: the room a failure's
    // reason is looked for in.
    qint64 bytes = 0;
    // An error of the work (a journal that went away while it was read) is not the file's.
    std::exception_ptr workFailed;
    try {
        platform::saveFile(m_path, QFileInfo(m_path).absoluteFilePath(), [&](QIODevice &device) {
            try {
                const bool ok = write(device);
                bytes = device.pos() + (qint64(1) << 20);
                return ok;
            } catch (...) {
                workFailed = std::current_exception();
                return false;
            }
        });
    } catch (const platform::Error &e) {
        if (workFailed)
            std::rethrow_exception(workFailed);
        m_s.fail(Failure, writeFailure(e, m_path, bytes));
        return false;
    }
    if (workFailed)
        std::rethrow_exception(workFailed);
    return true;
}

} // namespace quiztool
