// The child of tst_journal_faults, killed at random moments: it records results the way the
// runner does and says each run id on standard output once the recorder has kept it (in the
// journal or in the outbox).
//   journal_kill_child ADDRESS OUTBOX COUNT record   the recorder: its start delivers the
//                                                     outbox, then COUNT results
//   journal_kill_child ADDRESS OUTBOX COUNT outbox   COUNT results straight into the outbox,
//                                                     as when the journal cannot be reached

#include "journal/JournalSupport.h"

#include "journal/Errors.h"
#include "journal/Outbox.h"
#include "journal/Recorder.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const QString &address = arguments.at(1);
    const QString &outboxPath = arguments.at(2);
    const int count = arguments.at(3).toInt();
    const bool toOutbox = arguments.at(4) == QLatin1String("outbox");
    const journal::TestInfo test = journal_test::sampleTest(5);
    try {
        if (toOutbox) {
            journal::Outbox outbox(outboxPath);
            for (int i = 0; i < count; ++i) {
                const journal::RunRecord run =
                    journal_test::sampleRun(test, QStringLiteral("Ученик"), QStringLiteral("5А"));
                outbox.keep(run, address);
                std::printf("kept %s\n", qPrintable(run.runId));
                std::fflush(stdout);
            }
            return 0;
        }
        journal::Recorder::Options options;
        options.outboxPath = outboxPath;
        journal::Recorder recorder(journal::Address::parseOrThrow(address), options);
        for (int i = 0; i < count; ++i) {
            const journal::RunRecord run =
                journal_test::sampleRun(test, QStringLiteral("Ученик"), QStringLiteral("5А"));
            const journal::Recorder::Outcome outcome = recorder.record(run, journal::Recorder::Wait::Block);
            if (outcome.kept == journal::Recorder::Kept::Nowhere)
                return 3;
            std::printf("kept %s\n", qPrintable(run.runId));
            std::fflush(stdout);
        }
        recorder.waitIdle(std::chrono::seconds(30));
    } catch (const journal::JournalError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
