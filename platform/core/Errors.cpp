#include "platform/core/Errors.h"

#include <QDir>

#include <utility>

namespace platform {

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

FileOpenError::FileOpenError(const QString &fullPath, const QString &reason)
    : Error(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fullPath), reason))
{
}

FileCreateError::FileCreateError(const QString &fullPath, const QString &reason)
    : Error(QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fullPath), reason))
{
}

FileWriteError::FileWriteError(const QString &fullPath, const QString &reason)
    : Error(QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(fullPath), reason))
{
}

ListIndexError::ListIndexError(qsizetype index) : Error(QStringLiteral("List index out of bounds (%1)").arg(index))
{
}

} // namespace platform
