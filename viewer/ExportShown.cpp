#include "ExportShown.h"

#include "RunTableModel.h"

#include "journal/Errors.h"
#include "journal/Export.h"
#include "journal/Store.h"

#include "SystemErrors.h"

#include "platform/core/Errors.h"
#include "platform/core/SafeSave.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace viewer {

ExportFormat exportFormatOf(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? ExportFormat::Xlsx : ExportFormat::Csv;
}

qint64 exportShown(const RunTableModel &model, const QString &path, ExportFormat format)
{
    journal::Store *store = model.store();
    if (!store)
        return 0;
    if (format == ExportFormat::Xlsx && !journal::XlsxWriter::available())
        throw journal::JournalError(QStringLiteral("Эта сборка программы пишет только CSV."));
    const QString sql = QStringLiteral("SELECT r.run_id, r.state, r.pupil, r.class_name, r.computer, r.test_title,"
                                       " r.asked_count, r.error_count, r.started_at, r.started_offset") +
                        model.fromSql() + model.orderSql();
    const QVariantList values = model.filterValues();
    qint64 written = 0;
    const auto eachRow = [&](const std::function<bool(const journal::RunRow &)> &take) {
        QSqlQuery query(store->database());
        // Rows one at a time (PostgreSQL's single-row mode), never the whole result.
        query.setForwardOnly(true);
        bool ok = query.prepare(sql);
        for (qsizetype i = 0; ok && i < values.size(); ++i)
            query.bindValue(int(i), values.at(i));
        if (!ok || !query.exec())
            throw journal::JournalError(QStringLiteral("Журнал «%1» не ответил: %2.")
                                            .arg(store->address().text, query.lastError().text().trimmed()));
        journal::RunRow row;
        while (query.next()) {
            row.runId = query.value(0).toString();
            row.state = journal::stateFromName(query.value(1).toString()).value_or(journal::RunState::Interrupted);
            row.pupil = query.value(2).toString();
            row.className = query.value(3).toString();
            row.computer = query.value(4).toString();
            row.testTitle = query.value(5).toString();
            row.askedCount = query.value(6).toInt();
            row.errorCount = query.value(7).toInt();
            row.started = journal::timeFromUtcText(query.value(8).toString(), query.value(9).toInt());
            if (!take(row))
                return false;
            ++written;
        }
        return true;
    };
    qint64 bytes = 0;
    try {
        platform::saveFile(path, QFileInfo(path).absoluteFilePath(), [&](QIODevice &device) {
            written = 0;
            if (format == ExportFormat::Csv) {
                journal::CsvWriter writer(device, journal::CsvWriter::Rows::Runs);
                const bool ok = eachRow([&](const journal::RunRow &row) { return writer.add(row); }) && writer.finish();
                bytes = device.pos() + (qint64(1) << 20);
                return ok;
            }
            journal::XlsxWriter writer(path, false);
            eachRow([&](const journal::RunRow &row) {
                writer.add(row);
                return true;
            });
            const bool ok = writer.finish(device);
            bytes = device.pos() + (qint64(1) << 20);
            return ok;
        });
    } catch (const journal::JournalError &) {
        throw;
    } catch (const platform::Error &error) {
        // The file writer's texts are the windows' English ones: the reason said in Russian.
        throw platform::Error(QStringLiteral("Таблица не записана, прежний файл не изменён: %1.")
                                  .arg(quiztool::writeFailure(error, path, bytes)));
    }
    return written;
}

} // namespace viewer
