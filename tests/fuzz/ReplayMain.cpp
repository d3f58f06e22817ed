// Runs the fuzz entry without libFuzzer, so that every build checks it with its own compiler:
// over every file of the shared fixtures and the fuzzer's committed seeds, or over the files
// and folders given on the command line (an input the fuzzer saved, for instance).

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

int main(int argc, char **argv)
{
    QStringList roots;
    for (int i = 1; i < argc; ++i)
        roots << QString::fromLocal8Bit(argv[i]);
    if (roots.isEmpty()) {
        roots << QString::fromUtf8(QUIZ_FIXTURES_DIR);
#ifdef QUIZ_FUZZ_SEEDS_DIR
        roots << QString::fromUtf8(QUIZ_FUZZ_SEEDS_DIR);
#endif
    }

    QStringList files;
    for (const QString &root : roots) {
        const QFileInfo info(root);
        if (info.isDir()) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            const qsizetype before = files.size();
            while (it.hasNext())
                files << it.next();
            // An empty or mistyped folder must not pass as "nothing failed".
            if (files.size() == before) {
                std::fprintf(stderr, "no input files in: %s\n", qUtf8Printable(root));
                return 1;
            }
        } else if (info.isFile()) {
            files << root;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", qUtf8Printable(root));
            return 1;
        }
    }
    files.sort();

    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s: %s\n", qUtf8Printable(path), qUtf8Printable(file.errorString()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        // Named first, so that a failed check below is seen against its file.
        std::printf("%s (%lld bytes)\n", qUtf8Printable(path), static_cast<long long>(bytes.size()));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
    }
    std::printf("%lld inputs read without a failed check\n", static_cast<long long>(files.size()));
    return 0;
}
