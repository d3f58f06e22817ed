#pragma once

#include <QString>

namespace viewer {

class RunTableModel;

// What the table shows (its filter, in its order) written out with the writers of quiztool
// journal export and their columns: CSV, or XLSX where this build has it. The rows are read one
// at a time; the file is saved whole or not at all, the old one kept when the write fails.
enum class ExportFormat { Csv, Xlsx };
// The format a file's name asks for: XLSX for ".xlsx", else CSV.
ExportFormat exportFormatOf(const QString &path);
// Returns the runs written; throws JournalError or platform::Error with a Russian message.
qint64 exportShown(const RunTableModel &model, const QString &path, ExportFormat format);

} // namespace viewer
